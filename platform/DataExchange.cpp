#include "platform/DataExchange.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

#include "platform/MessageBox.h"
#include "platform/TemplateDialog.h"

namespace {

constexpr const char* kCaption = "Invalid Entry";

std::string_view Trimmed(const std::string& text) {
  std::string_view view(text);
  while (!view.empty() && (view.front() == ' ' || view.front() == '\t')) view.remove_prefix(1);
  while (!view.empty() && (view.back() == ' ' || view.back() == '\t')) view.remove_suffix(1);
  return view;
}

// from_chars takes no leading '+'; a typed "+5" is still a number.
std::string_view WithoutPlus(std::string_view view) {
  if (view.size() > 1 && view.front() == '+' && view[1] != '-' && view[1] != '+') view.remove_prefix(1);
  return view;
}

// The field's text in quotes, at most kQuotedLength characters of it: a long
// paste would otherwise fill the box and push the field's name off screen.
constexpr qsizetype kQuotedLength = 40;

std::string Quoted(const QLineEdit* edit) {
  QString text = edit->text();
  if (text.size() > kQuotedLength) {
    qsizetype cut = kQuotedLength;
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

std::string FormatDouble15(double value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  return std::string(buffer, result.ptr);
}

bool ParseDoubleField(const std::string& text, double& value) {
  const std::string_view view = WithoutPlus(Trimmed(text));
  if (view.empty()) return false;
  // Letters other than an exponent are refused up front: from_chars would
  // take "inf" and "nan", which are no values for a field.
  for (char c : view)
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
      return false;
  double parsed = 0;
  const auto result = std::from_chars(view.data(), view.data() + view.size(), parsed, std::chars_format::general);
  if (result.ec != std::errc() || result.ptr != view.data() + view.size() || !std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

bool ParseIntField(const std::string& text, int& value) {
  const std::string_view view = WithoutPlus(Trimmed(text));
  if (view.empty()) return false;
  int parsed = 0;
  const auto result = std::from_chars(view.data(), view.data() + view.size(), parsed, 10);
  if (result.ec != std::errc() || result.ptr != view.data() + view.size()) return false;
  value = parsed;
  return true;
}

DataExchange::DataExchange(QWidget* window, bool saveAndValidate) : m_window(window), m_save(saveAndValidate) {}

void DataExchange::Fail(QWidget* field, const std::string& message) {
  m_failed = true;
  ShowMessageBox(m_window, message, kCaption, MessageIcon::exclamation);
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
    edit->setText(QString::fromStdString(FormatDouble15(value)));
    edit->setCursorPosition(0);  // a long number shows its leading digits
    return;
  }
  double parsed = 0;
  if (!ParseDoubleField(edit->text().toStdString(), parsed)) {
    Fail(edit, Quoted(edit) + " is not a number.\nPlease enter a number in the field \"" + fieldName + "\".");
    return;
  }
  value = parsed;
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
  int parsed = 0;
  if (!ParseIntField(edit->text().toStdString(), parsed)) {
    Fail(edit, Quoted(edit) + " is not an integer.\nPlease enter a whole number in the field \"" + fieldName +
                   "\".");
    return;
  }
  value = parsed;
}

void DataExchange::MinMax(double value, double minimum, double maximum) {
  if (m_failed || !m_save) return;
  if (value >= minimum && value <= maximum) return;
  Fail(m_lastEdit, "The value " + FormatDouble15(value) + " of \"" + m_lastField + "\" is out of range.\n" +
                       "Please enter a number between " + FormatDouble15(minimum) + " and " +
                       FormatDouble15(maximum) + ".");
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
    value = row < 0 ? std::string() : list->item(row)->text().toStdString();
    return;
  }
  if (!value.empty()) ListSelectString(*list, QString::fromStdString(value));
}

void DataExchange::Check(QCheckBox* box, int& value) {
  if (m_failed || !box) return;
  if (m_save)
    value = box->isChecked() ? 1 : 0;
  else
    box->setChecked(value != 0);
}
