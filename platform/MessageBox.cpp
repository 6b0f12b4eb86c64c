/*
 * Shows a message, or a save question, in a modal Qt box and waits until it is closed. Both entry
 * points first look for a current MessageRecorder; when there is one it takes the message, and for
 * a question supplies the answer, so no box appears. Otherwise the text passes through DisplayText
 * on its way into the box.
 */
#include "platform/MessageBox.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QString>
#include <QWidget>

namespace {
QMessageBox::Icon ToQtIcon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::error: return QMessageBox::Critical;
    case MessageIcon::exclamation: return QMessageBox::Warning;
    case MessageIcon::information: return QMessageBox::Information;
  }
  return QMessageBox::NoIcon;
}
}  // namespace

std::string DisplayText(const std::string& text) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    shown.push_back(text[i]);
    // Drops the carriage return of a "\n\r" pair: in "a\n\rb" the newline at 1 is kept, index 2 is
    // skipped, and the result is "a\nb". A "\r\n" pair passes unchanged.
    if (text[i] == '\n' && i + 1 < text.size() && text[i + 1] == '\r') ++i;
  }
  return shown;
}

void ShowMessageBox(QWidget* owner, const std::string& text, const std::string& caption, MessageIcon icon) {
  if (MessageRecorder* recorder = MessageRecorder::Current()) {
    // The recorder gets the text as the caller passed it, "\n\r" pairs included.
    recorder->Record({text, caption, icon, owner != nullptr});
    return;
  }
  QMessageBox box(ToQtIcon(icon), QString::fromStdString(caption), QString::fromStdString(DisplayText(text)),
                  QMessageBox::Ok, owner);
  // Plain text: a message is never interpreted as markup.
  box.setTextFormat(Qt::PlainText);
  // Modal to its owner only, so plot windows stay usable; without an owner
  // the box is modal to the whole program, as a box without owner is.
  box.setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
  box.exec();
}

SaveAnswer AskToSave(QWidget* owner, const std::string& text, const std::string& caption) {
  if (MessageRecorder* recorder = MessageRecorder::Current()) {
    recorder->Record({text, caption, MessageIcon::exclamation, owner != nullptr});
    return recorder->Answer();
  }
  QMessageBox box(QMessageBox::Warning, QString::fromStdString(caption), QString::fromStdString(DisplayText(text)),
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, owner);
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(QMessageBox::Save);
  // Escape or closing the window counts as Cancel.
  box.setEscapeButton(QMessageBox::Cancel);
  box.setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
  box.exec();
  const QAbstractButton* clicked = box.clickedButton();
  // Whatever is neither Save nor Discard, a null button included, ends as cancel.
  if (clicked == box.button(QMessageBox::Save)) return SaveAnswer::save;
  if (clicked == box.button(QMessageBox::Discard)) return SaveAnswer::discard;
  return SaveAnswer::cancel;
}
