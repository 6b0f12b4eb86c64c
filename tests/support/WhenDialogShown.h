#pragma once
// Acts on a file dialog inside its own modal loop, once it is up: a test
// drives the real QFileDialog (offscreen) as a user would.
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QTest>
#include <QTimer>
#include <functional>
#include <utility>

class WhenDialogShown {
 public:
  explicit WhenDialogShown(std::function<void(QFileDialog&)> act) : m_act(std::move(act)) {
    QObject::connect(&m_poll, &QTimer::timeout, [this] {
      if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
        m_poll.stop();
        m_act(*dialog);
      }
    });
    m_poll.start(10);
  }

 private:
  std::function<void(QFileDialog&)> m_act;
  QTimer m_poll;
};

// Chooses the file type shown as `type` in the dialog's type list by the
// keyboard, as a user does; false when the list holds no such type.
inline bool ChooseFileType(QFileDialog& dialog, const QString& type) {
  auto* types = dialog.findChild<QComboBox*>("fileTypeCombo");
  if (!types) return false;
  const int wanted = types->findText(type);
  if (wanted < 0) return false;
  for (int step = 0; step < types->count() && types->currentIndex() != wanted; ++step)
    QTest::keyClick(types, types->currentIndex() < wanted ? Qt::Key_Down : Qt::Key_Up);
  return types->currentIndex() == wanted;
}
