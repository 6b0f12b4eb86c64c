/*
 * Keeps every dialog layout, menu and resource string of the program as constant tables and finds
 * them by resource number. The tables nest from the inside out: control rows are gathered into
 * dialogs, and menu items into popups and then into menus, each level pointing to the one below
 * through a span. An inner table therefore has to be declared before the table that names it.
 * Everything is fixed at compile time and nothing is written later, so the lookups can be called
 * in any order and the pointers they return stay valid for the whole run.
 */
#include "res/Templates.h"

#include <iterator>

#include "res/ResourceIds.h"

namespace res {
namespace {

// Shared by every edit in the tables below, so a change here reaches both the solver window and
// Advanced Options. Without the scroll bit, an edit only 37 units wide would stop taking text once
// the box was full.
constexpr unsigned kEditStyle = styleBorder | styleAutoHScroll;
// Used by both list boxes. Since the list sorts its own entries, an entry's position need not be
// the order in which it was added, so look up a choice by its content rather than by a remembered
// index. The last bit asks for exactly the template's height, 20 or 25 units, instead of a height
// trimmed to whole rows.
constexpr unsigned kListStyle = styleSorted | styleNotify | styleVScroll | styleBorder | styleNoIntegralHeight;
// All five dialogs name this face at 8 points. On Windows, dialog units are measured from the
// dialog's font, so another face or size can rescale every position and width in the tables.
constexpr const char* kTemplateFont = "MS Sans Serif";

// Dialog 102, the solver window. The numbered controls come first, in tab
// order; the texts and frames follow (they take no focus).
constexpr ControlTemplate kSolverControls[] = {
    {kControlAlpha, ControlKind::edit, "", 64, 19, 52, 12, kEditStyle},
    {kControlGamma, ControlKind::edit, "", 64, 39, 52, 12, kEditStyle},
    {kControlBeta2, ControlKind::edit, "", 64, 58, 52, 12, kEditStyle},
    {kControlBeta3, ControlKind::edit, "", 64, 77, 52, 12, kEditStyle},
    {kControlDistance, ControlKind::edit, "", 95, 107, 37, 12, kEditStyle},
    {kControlTimeScale, ControlKind::edit, "", 95, 124, 37, 12, kEditStyle},
    {kControlShapeList, ControlKind::listBox, "", 201, 15, 86, 20, kListStyle},
    {kControlChirp, ControlKind::edit, "", 201, 38, 86, 12, kEditStyle},
    {kControlWidth, ControlKind::edit, "", 201, 57, 86, 12, kEditStyle},
    {kControlPeakPower, ControlKind::edit, "", 201, 77, 86, 12, kEditStyle},
    {kControlIoTime, ControlKind::checkBox, "Input/Output Plot", 150, 119, 70, 11},
    {kControlWaterfallTime, ControlKind::checkBox, "Waterfall Plot", 150, 131, 58, 10},
    {kControlSurfaceTime, ControlKind::checkBox, "Surface Plot", 150, 143, 55, 8},
    {kControlAnimatedTime, ControlKind::checkBox, "Animated Plot", 150, 154, 59, 8},
    {kControlIoFreq, ControlKind::checkBox, "Input/Output Plot", 224, 119, 70, 10},
    {kControlWaterfallFreq, ControlKind::checkBox, "Waterfall Plot", 224, 131, 59, 9},
    {kControlSurfaceFreq, ControlKind::checkBox, "Surface Plot", 224, 143, 55, 8},
    {kControlAnimatedFreq, ControlKind::checkBox, "Animated Plot", 224, 154, 65, 11},
    {kControlRunProgram, ControlKind::pushButton, "Run Program", 19, 207, 61, 16},
    {kControlPlot, ControlKind::pushButton, "Plot", 135, 207, 61, 16, styleDisabled},
    {kControlQuit, ControlKind::pushButton, "Quit/Exit", 237, 207, 61, 16},
    {kControlProgress, ControlKind::progressBar, "Progress1", 18, 180, 274, 17, styleBorder},
    {kControlProgressFrame, ControlKind::groupBox, "", 15, 174, 280, 25},
    {kControlRamanResponse, ControlKind::edit, "", 95, 139, 37, 12, kEditStyle},
    {kControlSelfSteepening, ControlKind::edit, "", 95, 153, 37, 12, kEditStyle},

    {kControlStatic, ControlKind::groupBox, "Select The Fiber Parameters", 15, 3, 123, 93},
    {kControlStatic, ControlKind::staticText, "alpha", 22, 21, 38, 8},
    {kControlStatic, ControlKind::staticText, "gamma", 22, 40, 38, 8},
    {kControlStatic, ControlKind::staticText, "beta_2", 22, 59, 38, 8},
    {kControlStatic, ControlKind::staticText, "beta_3", 22, 78, 38, 8},
    {kControlStatic, ControlKind::groupBox, "Select The Input Field", 142, 3, 154, 92},
    {kControlStatic, ControlKind::staticText, "Shape", 151, 18, 46, 8},
    {kControlStatic, ControlKind::staticText, "Chirp", 151, 42, 46, 8},
    {kControlStatic, ControlKind::staticText, "Width (T0)", 151, 61, 46, 8},
    {kControlStatic, ControlKind::staticText, "Peak Power", 151, 80, 46, 8},
    {kControlStatic, ControlKind::groupBox, "Other Options", 16, 97, 123, 72},
    {kControlStatic, ControlKind::staticText, "Propagation Distance", 22, 108, 71, 8},
    {kControlStatic, ControlKind::staticText, "Time Scale", 22, 125, 71, 8},
    {kControlStatic, ControlKind::staticText, "Raman Response", 22, 140, 71, 8},
    {kControlStatic, ControlKind::staticText, "Self-Steepening", 22, 154, 71, 8},
    {kControlStatic, ControlKind::groupBox, "Plotting Options", 142, 97, 154, 72},
    {kControlStatic, ControlKind::staticText, "Time Domain", 149, 109, 70, 8},
    {kControlStatic, ControlKind::staticText, "Frequency Domain", 224, 108, 68, 8},
};

// Dialog 100, the About box of the program.
constexpr ControlTemplate kAboutControls[] = {
    {kControlStatic, ControlKind::icon, "", 11, 69, 21, 20},
    {kControlStatic, ControlKind::staticText, "ZOVA Version 1.0", 39, 68, 149, 8, styleNoPrefix},
    {kControlStatic, ControlKind::staticText, "Fibre pulse propagation", 40, 79, 119, 8},
    {kControlOk, ControlKind::defaultPushButton, "OK", 212, 70, 59, 16},
    {kControlStatic, ControlKind::staticText,
     "This program solves the (modified) Nonlinear Shrodinger Equation given by:", 18, 16, 235, 13},
    {kControlStatic, ControlKind::staticText,
     "dA/dz = -i/2*beta2*(d^2A/dT^2)  + 1/6*beta3*(d^3A/dT^3) - alpha/2*A  \n"
     "           + i*gamma*[|A|^2*A +i*s*d(|A|^2A)/dT - T_R*A*d(|A|^2)/dT]",
     18, 35, 259, 17, styleMultiLine},
};

// Dialog 133, Advanced Options.
constexpr ControlTemplate kAdvancedControls[] = {
    {kControlStatic, ControlKind::staticText, "Number of Samples in Time", 15, 10, 91, 9},
    {kControlStatic, ControlKind::staticText, "Number of Steps in Z", 17, 44, 79, 8},
    {kControlStatic, ControlKind::staticText, "Number of Traces", 17, 58, 87, 9},
    {kControlAdvancedOk, ControlKind::pushButton, "Ok", 21, 88, 59, 14},
    {kControlAdvancedQuit, ControlKind::pushButton, "Quit", 95, 88, 59, 14},
    {kControlAdvancedSteps, ControlKind::edit, "", 109, 42, 45, 12, kEditStyle},
    {kControlAdvancedTraces, ControlKind::edit, "", 109, 58, 45, 12, kEditStyle},
    {kControlAdvancedSampleList, ControlKind::listBox, "", 109, 10, 45, 25, kListStyle},
    {kControlStatic, ControlKind::groupBox, "", 9, 3, 154, 77},
};

// Dialog 134, the About box of the plot windows.
constexpr ControlTemplate kPlotterAboutControls[] = {
    {kControlStatic, ControlKind::icon, "", 8, 31, 20, 20},
    {kControlStatic, ControlKind::staticText, "ZOVA Plotting Software Version 1.0", 36, 33, 162, 8, styleNoPrefix},
    {kControlStatic, ControlKind::staticText, "Plots of the ZOVA simulations", 36, 43, 119, 8},
    {kControlOk, ControlKind::defaultPushButton, "OK", 209, 37, 50, 14},
    {kControlStatic, ControlKind::staticText,
     "This plotting software was specifically written to display the results of our ZOVA program", 36, 11, 199,
     16},
};

// Each row gives number, caption, width, height, font size, font face, style bits, menu number and
// controls. The spans take their lengths from the arrays, so a control added above needs no count
// changed here. The plotter's {} is an empty span: that dialog has no controls, and a loop over
// them simply does nothing. Only the solver has dialogVisible set, so the others don't ask to be
// shown on creation. Numbers must stay unique, because the lookup stops at the first match.
constexpr DialogTemplate kDialogs[] = {
    {kDialogAbout, "About ZOVA", 299, 101, 8, kTemplateFont,
     dialogPopup | dialogCaption | dialogSystemMenu | dialogModalFrame, 0, kAboutControls},
    {kDialogSolver, "ZOVA Solver", 311, 238, 8, kTemplateFont,
     dialogPopup | dialogVisible | dialogCaption | dialogSystemMenu | dialogMinimizeBox | dialogModalFrame |
         dialogCentred | dialog3dLook | dialogInTaskBar,
     kMenuSolver, kSolverControls},
    {kDialogPlotter, "ZOVA Plotter", 390, 289, 8, kTemplateFont,
     dialogPopup | dialogCaption | dialogSystemMenu | dialogSizingBorder | dialogMinimizeBox | dialogMaximizeBox,
     kMenuPlotter, {}},
    {kDialogAdvanced, "Advanced Options", 178, 116, 8, kTemplateFont,
     dialogPopup | dialogCaption | dialogSystemMenu | dialogModalFrame, 0, kAdvancedControls},
    {kDialogPlotterAbout, "About ZOVA Plotting Software", 266, 58, 8, kTemplateFont,
     dialogPopup | dialogCaption | dialogSystemMenu | dialogModalFrame, 0, kPlotterAboutControls},
};

// Menu 129, the solver window. As in a menu resource, "&" marks the letter
// that opens a title or picks an item (Alt+F, then O), and the text after a
// tab is the item's shortcut, shown beside it and pressed from the window.
constexpr MenuItemTemplate kSolverFile[] = {
    {"&Open Parameter File\tCtrl+O", kCommandOpenParameterFile},
    {"Open &Run or Results File\u2026\tCtrl+Shift+O", kCommandOpenRunOrResults},
    {nullptr, 0},
    {"Save &Parameters\tCtrl+S", kCommandSaveParameters},
    {"Save &Data", kCommandSaveData, menuGrayed},
    {nullptr, 0},
    {"E&xit The Program\tCtrl+Q", kCommandExitProgram},
};
// A table of one row, because a popup takes a span of items. The letter A both opens this popup
// and picks its item (Alt+A, then A); mnemonics need to differ only within one level.
constexpr MenuItemTemplate kSolverAdvanced[] = {
    {"&Advanced Options", kCommandAdvancedOptions},
};
// The HTML item uses the same command number and the same F1 text as the model window's Info menu,
// so a change to either belongs in both tables.
constexpr MenuItemTemplate kSolverInfo[] = {
    {"&About", kCommandAbout},
    {"Information (&HTML)\tF1", kCommandInformationHtml},
    {"Information (p&df)", kCommandInformationPdf},
};
constexpr PopupTemplate kSolverPopups[] = {
    {"&File", kSolverFile},
    {"&Advanced", kSolverAdvanced},
    {"&Info", kSolverInfo},
};

// Menu 139, the plot windows.
constexpr MenuItemTemplate kPlotterFile[] = {
    {"C&opy Picture\tCtrl+C", kCommandCopyPicture},
    {"&Save Picture\u2026\tCtrl+S", kCommandSavePicture},
    {nullptr, 0},
    {"&Close Figure\tCtrl+W", kCommandCloseFigure},
};
// Display Angle starts grayed and can't be picked until other code enables it. Its letter is N
// because A and G already pick Animate and Grid. None of these items starts checked, so a tool
// that is on from the beginning needs its mark set elsewhere.
constexpr MenuItemTemplate kPlotterTools[] = {
    {"&Grid", kCommandGrid},
    {"&Zoom", kCommandZoom},
    {"&Cursor", kCommandCursor},
    {"&Animate", kCommandAnimate},
    {"Display A&ngle", kCommandDisplayAngle, menuGrayed},
};
// Has its own command number, 32784, apart from the solver's About at 32771, so a handler can tell
// the two About items apart.
constexpr MenuItemTemplate kPlotterInfo[] = {
    {"&About ZOVA Plotter", kCommandAboutPlotter},
};
constexpr PopupTemplate kPlotterPopups[] = {
    {"&File", kPlotterFile},
    {"&Tools", kPlotterTools},
    {"&Info", kPlotterInfo},
};

// Menu 140, the model windows.
constexpr MenuItemTemplate kModelFile[] = {
    {"&Open Run or Results File\u2026\tCtrl+O", kCommandOpenRunOrResults},
    {"&Save\tCtrl+S", kCommandSaveRunFile, menuGrayed},
    {"Save &As\u2026\tCtrl+Shift+S", kCommandSaveRunFileAs, menuGrayed},
    {"Save &Results\u2026", kCommandSaveResults},
    {nullptr, 0},
    {"Save &Picture\u2026\tCtrl+E", kCommandSavePicture},
    {"&Copy Picture\tCtrl+C", kCommandCopyPicture},
    {nullptr, 0},
    {"Clos&e\tCtrl+W", kCommandCloseFigure},
};
// Ctrl+1 to Ctrl+9 follow the order of the first nine items, so moving one of them means
// renumbering its caption. The fourteen mnemonics M, S, P, D, T, E, H, O, L, G, U, C, W and R are
// all different, and a new item needs a letter outside that set. The two check marks are only the
// starting state: one view above the separator, and Decibels, a separate switch, below it. They
// have to agree with what a new model window shows first.
constexpr MenuItemTemplate kModelView[] = {
    {"Spectrum and Pulse &Maps\tCtrl+1", kCommandViewMaps, menuChecked},
    {"&Spectrum Map\tCtrl+2", kCommandViewSpectrumMap},
    {"&Pulse Map\tCtrl+3", kCommandViewPulseMap},
    {"Spectrum at &Distance\tCtrl+4", kCommandViewSpectrum},
    {"Pulse at Dis&tance\tCtrl+5", kCommandViewPulse},
    {"&Energy\tCtrl+6", kCommandViewEnergy},
    {"P&hoton Number\tCtrl+7", kCommandViewPhotonNumber},
    {"C&ompare Output Spectra\tCtrl+8", kCommandViewCompareSpectra},
    {"Compare Output Pu&lses\tCtrl+9", kCommandViewComparePulses},
    {"Spectro&gram at Distance\tCtrl+G", kCommandViewSpectrogram},
    {"Coherence and Mean Spectr&um\tCtrl+U", kCommandViewCoherence},
    {nullptr, 0},
    {"De&cibels", kCommandDecibels, menuChecked},
    {"Per Unit &Wavelength", kCommandPerWavelength},
    {"&Reset Zoom\tCtrl+0", kCommandResetZoom},
};
// One colour map starts checked. The table doesn't tie the four items together, so whatever
// handles a choice has to clear the old mark as well as set the new one.
constexpr MenuItemTemplate kModelColours[] = {
    {"&Inferno", kCommandColoursInferno, menuChecked},
    {"&Magma", kCommandColoursMagma},
    {"&Viridis", kCommandColoursViridis},
    {"&White-Red", kCommandColoursWhiteRed},
};
// Both items start grayed, so a model window that never enables them offers neither. The text
// after the tab is part of the caption, and changing it alters what the menu shows.
constexpr MenuItemTemplate kModelRun[] = {
    {"&Run\tF5", kCommandRunModel, menuGrayed},
    {"&Stop\tEsc", kCommandStopRun, menuGrayed},
};
// Repeats the solver's HTML item with its number and shortcut, so one command value serves both
// windows.
constexpr MenuItemTemplate kModelInfo[] = {
    {"Information (&HTML)\tF1", kCommandInformationHtml},
};
constexpr PopupTemplate kModelPopups[] = {
    {"&File", kModelFile},
    {"&View", kModelView},
    {"&Colours", kModelColours},
    {"R&un", kModelRun},
    {"&Info", kModelInfo},
};

// The solver and plotter menus are named by the menuId of their dialogs. No dialog template names
// the model menu, so it is reached by its number or through MenuTemplates().
constexpr MenuTemplate kMenus[] = {
    {kMenuSolver, kSolverPopups},
    {kMenuPlotter, kPlotterPopups},
    {kMenuModel, kModelPopups},
};

}  // namespace

// Searches the table from the top. For 133 it passes 100, 102 and 132 and returns the fourth row.
// The result points into the constant table, so the caller must not free it.
const DialogTemplate* FindDialogTemplate(int id) {
  // The loop variable has to be a reference: with a copy, the returned address would be that of a
  // local that is gone after the return.
  for (const DialogTemplate& dialog : kDialogs)
    if (dialog.id == id) return &dialog;
  // Menu numbers are a separate set, so 139 ends here although a menu has that number.
  return nullptr;
}

// Works like the dialog lookup, but on the menu table, and takes a dialog's menuId as it stands.
const MenuTemplate* FindMenuTemplate(int id) {
  for (const MenuTemplate& menu : kMenus)
    if (menu.id == id) return &menu;
  // A menuId of 0 also ends here, since no menu has that number, so a dialog without a menu needs
  // no check before the call.
  return nullptr;
}

// A view of the table itself, not a copy, in the order solver, plotter, model.
std::span<const MenuTemplate> MenuTemplates() { return kMenus; }

// Returns a pointer to a string literal, which the caller must neither change nor free.
const char* LoadResourceString(int id) {
  // The ampersand is left in the text, so code that shows it anywhere but in a menu has to deal
  // with the mark itself.
  if (id == kStringAboutBox) return "&About ZOVA...";
  return nullptr;
}

}  // namespace res
