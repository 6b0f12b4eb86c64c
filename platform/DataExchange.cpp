/*
 * Moves values between variables and controls, one call per field, in the direction fixed at
 * construction. Text() also remembers its edit and field name, which the MinMax() call after it
 * uses for its message and focus, so a range check belongs directly behind its Text(). The first
 * failure sets m_failed, and each exchange method tests that flag before touching anything.
 */
#include "platform/DataExchange.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>

#include "platform/MessageBox.h"
#include "platform/TemplateForm.h"

namespace {

constexpr const char* kCaption = "Invalid Entry";

// The field's text in quotes, at most kQuotedLength characters of it: a long
// paste would otherwise fill the box and push the field's name off screen.
constexpr qsizetype kQuotedLength = 40;

std::string Quoted(const QLineEdit* edit) {
  QString text = edit->text();
  if (text.size() > kQuotedLength) {
    qsizetype cut = kQuotedLength;
    // With a high surrogate at index 39 the cut moves to 39, so the pair is dropped whole and 39
    // characters precede the ellipsis.
    if (text.at(cut - 1).isHighSurrogate()) --cut;  // never half a character
    text = text.left(cut) + QChar(0x2026);
  }
  // Appended in order rather than "\"" + text: gcc 12 at -O3 takes the
  // insertion at the front of a temporary for an overlapping copy (-Wrestrict).
  std::string quoted = "\"";
  quoted += text.toStdString();
  quoted += '"';
  return quoted;
}

}  // namespace

// The texts are copied, so the caller's FieldTexts may go; the window is kept as a pointer and
// must outlive the exchange.
DataExchange::DataExchange(QWidget* window, bool saveAndValidate, const FieldTexts& texts)
    : m_window(window), m_save(saveAndValidate), m_texts(texts) {}

void DataExchange::Fail(QWidget* field, const std::string& message) {
  m_failed = true;
  ShowMessageBox(m_window, message, kCaption, MessageIcon::exclamation);
  // The field is null when a range check fails with no Text() call before it; the message then
  // appears without a change of focus.
  if (field) {
    field->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(field)) edit->selectAll();
  }
}

void DataExchange::Text(QLineEdit* edit, double& value, const std::string& fieldName) {
  if (m_failed || !edit) return;
  m_lastEdit = edit;
  m_lastField = fieldName;
  if (!m_save) {
    edit->setText(QString::fromStdString(m_texts.showReal(value)));
    edit->setCursorPosition(0);  // a long number shows its leading digits
    return;
  }
  // Parsed into a local first, so a text that is refused leaves value as it was.
  const std::optional<double> parsed = m_texts.readReal(edit->text().toStdString());
  if (!parsed) {
    Fail(edit, Quoted(edit) + " is not a number.\nPlease enter a number in the field \"" + fieldName + "\".");
    return;
  }
  value = *parsed;
}

void DataExchange::Text(QLineEdit* edit, int& value, const std::string& fieldName) {
  if (m_failed || !edit) return;
  m_lastEdit = edit;
  m_lastField = fieldName;
  if (!m_save) {
    edit->setText(QString::number(value));
    edit->setCursorPosition(0);
    return;
  }
  const std::optional<int> parsed = m_texts.readInteger(edit->text().toStdString());
  if (!parsed) {
    Fail(edit, Quoted(edit) + " is not an integer.\nPlease enter a whole number in the field \"" + fieldName +
                   "\".");
    return;
  }
  value = *parsed;
}

void DataExchange::MinMax(double value, double minimum, double maximum) {
  if (m_failed || !m_save) return;
  // Both bounds belong to the range. Asking for "inside" rather than "outside" also refuses NaN,
  // for which both comparisons are false.
  if (value >= minimum && value <= maximum) return;
  Fail(m_lastEdit, "The value " + m_texts.showReal(value) + " of \"" + m_lastField + "\" is out of range.\n" +
                       "Please enter a number between " + m_texts.showReal(minimum) + " and " +
                       m_texts.showReal(maximum) + ".");
}

void DataExchange::MinMax(int value, int minimum, int maximum) {
  if (m_failed || !m_save) return;
  if (value >= minimum && value <= maximum) return;
  Fail(m_lastEdit, "The value " + std::to_string(value) + " of \"" + m_lastField + "\" is out of range.\n" +
                       "Please enter a whole number between " + std::to_string(minimum) + " and " +
                       std::to_string(maximum) + ".");
}

void DataExchange::LBString(QListWidget* list, std::string& value) {
  if (m_failed || !list) return;
  if (m_save) {
    const int row = ListCurrentSelection(*list);
    // Row 0 is a valid selection; only a negative row means none and empties value.
    value = row < 0 ? std::string() : list->item(row)->text().toStdString();
    return;
  }
  if (!value.empty()) ListSelectString(*list, QString::fromStdString(value));
}

void DataExchange::Check(QCheckBox* box, int& value) {
  if (m_failed || !box) return;
  // Reading yields just 0 or 1, so a value of 5 shows as a checked box and comes back as 1.
  if (m_save)
    value = box->isChecked() ? 1 : 0;
  else
    box->setChecked(value != 0);
}
