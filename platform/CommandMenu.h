#pragma once
// A window's menu bar built from a menu template, its items addressed by
// command number: enable or gray, check mark on or off. Each window has its
// own CommandMenu, so marks and graying never leak between windows.
//
// Titles and items take their mnemonics from the template ("&File": Alt+F);
// an item's shortcut (the text after its tab) is set on its action, shown in
// the menu and active in the window. A click on an enabled item, or its
// shortcut, emits commandTriggered(command). Check marks are
// set only by Check(): a click does not toggle them by itself, so a handler
// that toggles a mark sets it explicitly.
#include <QObject>
#include <map>

#include "res/Templates.h"

class QAction;
class QMenuBar;

class CommandMenu : public QObject {
  Q_OBJECT
 public:
  // Fills bar with the template's popups and items, in template order.
  CommandMenu(QMenuBar& bar, const res::MenuTemplate& menu);

  bool HasCommand(int command) const;
  void Enable(int command, bool enable);  // false grays the item
  void Check(int command, bool checked);
  bool IsEnabled(int command) const;      // false for an unknown command
  bool IsChecked(int command) const;
  QAction* Action(int command) const;     // nullptr for an unknown command
  // As a click on the item: emits commandTriggered when the item is enabled.
  void Trigger(int command);

 signals:
  void commandTriggered(int command);

 private:
  std::map<int, QAction*> m_actions;
  std::map<int, bool> m_marks;
};
