#pragma once
// Windows built from the dialog templates of res/.
//
//   class CAboutDlg : public QDialog {
//     TemplateForm m_form{*this, res::kDialogAbout};
//   };
//   m_form.ControlAs<QPushButton>(res::kControlOk)
//
// TemplateForm fills a host widget (a QWidget or a QDialog) with:
//   - the caption, the application icon, the dialog font (Liberation Sans 8 pt)
//     and the window frame the template's style asks for (minimise and
//     maximise boxes, sizing border or a fixed size);
//   - the template's menu, if it names one, as a menu bar above the client
//     area (items by command number through Menu()); F10 opens its first menu;
//   - every control on the client widget, placed by its dialog units
//     (platform/DialogUnits.h), in template order, which is also the tab
//     order; statics, frames, icons and progress bars take no focus.
// Widgets by kind: edit QLineEdit, list box QListWidget (single selection,
// which the user can move but not clear; use ListAddString /
// ListInsertString below to fill it), check box
// QCheckBox, push button QPushButton (never a default button unless the
// template says defaultPushButton), progress bar QProgressBar (empty, no
// text), static text / icon QLabel, group box QGroupBox (kept below the
// controls it frames and transparent to the mouse).
//
// A host with a sizing border gets a client widget that follows the window's
// size; pass your own client widget (e.g. a painting surface) to use it.
// Nothing is shown: the host calls show(), open() or exec() itself.
#include <QString>
#include <QWidget>
#include <map>

#include "res/Templates.h"

class CommandMenu;
class QListWidget;

class TemplateForm {
 public:
  // templateId must name a template of res/ (it is a programming error
  // otherwise: std::invalid_argument).
  TemplateForm(QWidget& host, int templateId, QWidget* client = nullptr);
  TemplateForm(const TemplateForm&) = delete;
  TemplateForm& operator=(const TemplateForm&) = delete;

  const res::DialogTemplate& Template() const { return *m_template; }
  QWidget& Host() const { return *m_host; }
  QWidget* Client() const { return m_client; }
  // The template's size in pixels: the client area the window opens with.
  QSize ClientSize() const;

  // The control with that number; nullptr when the template has none.
  QWidget* Control(int id) const;
  template <class Widget>
  Widget* ControlAs(int id) const {
    return qobject_cast<Widget*>(Control(id));
  }
  // Enables or disables a control by number (no effect for an unknown one).
  void EnableControl(int id, bool enable) const;

  // The window's menu; nullptr when the template has none.
  CommandMenu* Menu() const { return m_menu; }

 private:
  void BuildFrame();
  void BuildControls();

  QWidget* m_host;
  const res::DialogTemplate* m_template;
  QWidget* m_client = nullptr;
  CommandMenu* m_menu = nullptr;
  std::map<int, QWidget*> m_controls;
};

// Moves a top-level window to the centre of the screen it is on.
void CentreOnScreen(QWidget& window);

// List boxes. A list built with the sorted style keeps the entries added by
// ListAddString in order (case-insensitive, as a sorted list box compares);
// ListInsertString puts an entry at a given position whatever the style.
// Both return the entry's index.
int ListAddString(QListWidget& list, const QString& text);
int ListInsertString(QListWidget& list, int index, const QString& text);
// Selects the first entry that begins with text (case-insensitive), searching
// the whole list; returns its index, or -1 leaving the selection unchanged.
int ListSelectString(QListWidget& list, const QString& text);
// The selected entry's index, -1 when nothing is selected.
int ListCurrentSelection(const QListWidget& list);
