#pragma once
// Dialog templates, menus and strings as plain data. Positions and sizes are
// in dialog units; the platform layer turns them into widgets (see
// platform/TemplateForm.h). Nothing here knows a window system.
#include <span>

namespace res {

enum class ControlKind {
  staticText,         // a label
  groupBox,           // a frame, with or without a title
  icon,               // the application icon, drawn at the control's size
  edit,               // one line of text
  listBox,
  checkBox,           // an automatic check box: a click toggles it
  pushButton,
  defaultPushButton,  // pressed by Enter anywhere in its dialog
  progressBar,
};

// Control styles, combined as bits.
enum ControlStyle : unsigned {
  styleNone = 0,
  styleBorder = 1u << 0,
  styleAutoHScroll = 1u << 1,      // an edit scrolls its text instead of stopping
  styleSorted = 1u << 2,           // a list box sorts the entries added to it
  styleNotify = 1u << 3,
  styleVScroll = 1u << 4,
  styleNoIntegralHeight = 1u << 5,
  styleNoPrefix = 1u << 6,         // "&" in a static text is shown, not a mnemonic
  styleDisabled = 1u << 7,
  styleMultiLine = 1u << 8,        // a static text of several lines
};

struct ControlTemplate {
  int id;  // kControlStatic for texts and frames nobody addresses
  ControlKind kind;
  const char* text;
  int x, y, width, height;  // dialog units
  unsigned style = styleNone;
};

// Window styles of a dialog, combined as bits.
enum DialogStyle : unsigned {
  dialogPopup = 1u << 0,
  dialogVisible = 1u << 1,
  dialogCaption = 1u << 2,
  dialogSystemMenu = 1u << 3,
  dialogMinimizeBox = 1u << 4,
  dialogMaximizeBox = 1u << 5,
  dialogSizingBorder = 1u << 6,
  dialogModalFrame = 1u << 7,
  dialogCentred = 1u << 8,
  dialog3dLook = 1u << 9,
  dialogInTaskBar = 1u << 10,
};

struct DialogTemplate {
  int id;
  const char* caption;
  int width, height;  // client area, dialog units
  int fontPoints;
  const char* fontFace;  // as the template names it; the platform maps it
  unsigned style;
  int menuId;  // 0: no menu
  std::span<const ControlTemplate> controls;  // template order = tab order
};

// nullptr when no template has that number.
const DialogTemplate* FindDialogTemplate(int id);

enum MenuItemState : unsigned {
  menuEnabled = 0,
  menuGrayed = 1u << 0,
  menuChecked = 1u << 1,
};

struct MenuItemTemplate {
  // nullptr: a separator. "&" marks the item's mnemonic ("&&" is a plain
  // "&"); a tab separates the caption from its shortcut ("E&xit\tCtrl+Q").
  const char* text;
  int command;       // 0 for a separator
  unsigned state = menuEnabled;
};

struct PopupTemplate {
  const char* title;  // "&File": Alt+F opens it
  std::span<const MenuItemTemplate> items;
};

struct MenuTemplate {
  int id;
  std::span<const PopupTemplate> popups;
};

// nullptr when no menu has that number.
const MenuTemplate* FindMenuTemplate(int id);
// Every menu of the program.
std::span<const MenuTemplate> MenuTemplates();

// The text of a string resource; nullptr when there is none.
const char* LoadResourceString(int id);

}  // namespace res
