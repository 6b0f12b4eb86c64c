/*
 * Builds a menu bar's popups from a template and turns a click, a shortcut or a Trigger() call
 * into a commandTriggered signal carrying the item's number. The constructor files the action and
 * its check mark in two maps under that number, and the other methods look items up there. The
 * mark map, not the action's checked state, decides, because Qt flips a checkable action before
 * its triggered signal arrives.
 */
#include "platform/CommandMenu.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

CommandMenu::CommandMenu(QMenuBar& bar, const res::MenuTemplate& menu) : QObject(&bar) {
  for (const res::PopupTemplate& popup : menu.popups) {
    QMenu* submenu = bar.addMenu(QString::fromUtf8(popup.title));
    for (const res::MenuItemTemplate& item : popup.items) {
      if (item.text == nullptr) {
        submenu->addSeparator();
        continue;
      }
      // "E&xit The Program\tCtrl+Q": the caption keeps its mnemonic; the
      // shortcut is the action's own, so the menu shows it beside the item
      // and the key works wherever the window has the focus.
      const QString text = QString::fromUtf8(item.text);
      // For "Save\tCtrl+S" tab is 4, so left(4) gives "Save" and mid(5) gives "Ctrl+S"; without a
      // tab indexOf returns -1 and the whole text is the caption.
      const qsizetype tab = text.indexOf(QLatin1Char('\t'));
      QAction* action = submenu->addAction(tab < 0 ? text : text.left(tab));
      if (tab >= 0) action->setShortcut(QKeySequence(text.mid(tab + 1), QKeySequence::PortableText));
      const int command = item.command;
      action->setEnabled((item.state & res::menuGrayed) == 0);
      m_marks[command] = (item.state & res::menuChecked) != 0;
      action->setCheckable(m_marks[command]);
      action->setChecked(m_marks[command]);
      m_actions[command] = action;
      connect(action, &QAction::triggered, this, [this, command] {
        // Undo Qt's own toggling: the mark follows Check() only.
        QAction* clicked = m_actions.at(command);
        // Restored before the signal goes out, so a Check() made by a receiver comes later and
        // stands.
        clicked->setChecked(m_marks[command]);
        emit commandTriggered(command);
      });
    }
  }
}

bool CommandMenu::HasCommand(int command) const { return m_actions.count(command) != 0; }

QAction* CommandMenu::Action(int command) const {
  const auto found = m_actions.find(command);
  return found == m_actions.end() ? nullptr : found->second;
}

void CommandMenu::Enable(int command, bool enable) {
  if (QAction* action = Action(command)) action->setEnabled(enable);
}

void CommandMenu::Check(int command, bool checked) {
  QAction* action = Action(command);
  if (!action) return;
  m_marks[command] = checked;
  // A mark shows only on a checkable action, which then stays checkable after the mark is cleared.
  if (checked) action->setCheckable(true);
  action->setChecked(checked);
}

bool CommandMenu::IsEnabled(int command) const {
  const QAction* action = Action(command);
  return action && action->isEnabled();
}

bool CommandMenu::IsChecked(int command) const {
  const auto found = m_marks.find(command);
  return found != m_marks.end() && found->second;
}

void CommandMenu::Trigger(int command) {
  if (QAction* action = Action(command); action && action->isEnabled()) action->trigger();
}
