/*
 * Builds Qt windows from the dialog and menu templates and compares the result with the template
 * data. A TemplateForm fills a host widget with the controls of one template id and hands them out
 * by control id. If the template names a menu, the form also has a CommandMenu, which turns
 * command numbers into actions and reports a triggered one through a signal. The list box
 * functions are tried on list widgets made by such forms. A host is declared before its form
 * throughout, so it outlives the form that refers to it.
 */
#include "platform/TemplateForm.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <map>
#include <string>

#include "platform/CommandMenu.h"
#include "platform/DialogUnits.h"
#include "res/ResourceIds.h"

TEST(DialogUnits, OneUnitIsOneAndAHalfPixelsAcrossAndOneAndFiveEighthsDown) {
  EXPECT_EQ(DialogUnitsToPixelsX(4), 6);
  EXPECT_EQ(DialogUnitsToPixelsY(8), 13);
  EXPECT_EQ(DialogSizeToPixels(390, 289), QSize(585, 470));
  EXPECT_EQ(DialogRectToPixels(64, 19, 52, 12), QRect(96, 31, 78, 19));
}

TEST(TemplateForm, EveryTemplateBuildsWithItsControlsWhereTheTemplatePutsThem) {
  for (int id : {res::kDialogAbout, res::kDialogSolver, res::kDialogPlotter, res::kDialogAdvanced,
                 res::kDialogPlotterAbout}) {
    QDialog host;
    TemplateForm form(host, id);
    const res::DialogTemplate& t = form.Template();
    EXPECT_EQ(host.windowTitle().toStdString(), t.caption);
    EXPECT_EQ(form.ClientSize(), DialogSizeToPixels(t.width, t.height));
    EXPECT_EQ(form.Menu() != nullptr, t.menuId != 0) << id;
    for (const res::ControlTemplate& c : t.controls) {
      if (c.id == res::kControlStatic) continue;
      QWidget* w = form.Control(c.id);
      // The checks below dereference the widget, so a missing one has to end the test here.
      ASSERT_NE(w, nullptr) << id << "/" << c.id;
      const QRect placed = DialogRectToPixels(c.x, c.y, c.width, c.height);
      if (c.kind == res::ControlKind::checkBox) {
        // Grown about its middle only when shorter than its mark.
        EXPECT_TRUE(w->geometry().contains(placed)) << c.id;
        // One pixel of difference is allowed because the centre of a rectangle is a whole number,
        // and growing by an odd amount cannot be split evenly.
        EXPECT_LE(std::abs(w->geometry().center().y() - placed.center().y()), 1) << c.id;
        EXPECT_GE(w->height(), w->sizeHint().height()) << c.id;
      } else {
        EXPECT_EQ(w->geometry(), placed) << c.id;
      }
      // A widget's geometry is relative to its parent, so the comparisons above mean something
      // only if every control sits directly in the client area.
      EXPECT_EQ(w->parentWidget(), form.Client());
    }
  }
  QWidget host;
  // No template has this number, and the constructor has to say so by throwing instead of leaving
  // an empty form.
  EXPECT_THROW(TemplateForm(host, 4711), std::invalid_argument);
}

TEST(TemplateForm, SolverTemplateMakesTheRightKindsTabOrderAndStartStates) {
  QWidget host;
  TemplateForm form(host, res::kDialogSolver);
  EXPECT_NE(form.ControlAs<QLineEdit>(res::kControlAlpha), nullptr);
  EXPECT_NE(form.ControlAs<QListWidget>(res::kControlShapeList), nullptr);
  EXPECT_NE(form.ControlAs<QCheckBox>(res::kControlWaterfallTime), nullptr);
  EXPECT_NE(form.ControlAs<QProgressBar>(res::kControlProgress), nullptr);
  EXPECT_NE(form.ControlAs<QGroupBox>(res::kControlProgressFrame), nullptr);
  EXPECT_FALSE(form.Control(res::kControlPlot)->isEnabled());
  EXPECT_TRUE(form.Control(res::kControlRunProgram)->isEnabled());
  EXPECT_FALSE(form.ControlAs<QPushButton>(res::kControlRunProgram)->isDefault());

  // Tab order: the template's order, skipping the progress bar and its frame.
  std::vector<int> expected;
  for (const res::ControlTemplate& c : form.Template().controls)
    if (c.id != res::kControlStatic && c.id != res::kControlProgress && c.id != res::kControlProgressFrame)
      expected.push_back(c.id);
  // Leads from a widget back to its control id, so that the focus chain can be compared as a list
  // of ids.
  std::map<QWidget*, int> ids;
  for (int id : expected) ids[form.Control(id)] = id;
  std::vector<int> order;
  QWidget* w = form.Control(expected.front());
  // Qt's focus chain is a ring that also holds widgets which take no focus, such as labels. The
  // inner loop skips those and any widget without an expected id, and the outer one stops after as
  // many controls as expected, since the ring itself has no end.
  for (std::size_t i = 0; i < expected.size(); ++i, w = w->nextInFocusChain()) {
    while (w->focusPolicy() == Qt::NoFocus || !ids.count(w)) w = w->nextInFocusChain();
    order.push_back(ids[w]);
  }
  EXPECT_EQ(order, expected);
  // Frames lie beneath the controls they frame.
  const QObjectList& children = form.Client()->children();
  // Siblings are painted in the order of the child list, so the lower index lies beneath.
  EXPECT_LT(children.indexOf(form.Control(res::kControlProgressFrame)),
            children.indexOf(form.Control(res::kControlProgress)));
}

TEST(CommandMenu, ItemsByCommandNumberWithStartStatesAndMarksSetOnlyByCheck) {
  QWidget host;
  TemplateForm form(host, res::kDialogSolver);
  CommandMenu& menu = *form.Menu();
  for (int command : {res::kCommandOpenParameterFile, res::kCommandSaveParameters, res::kCommandExitProgram,
                      res::kCommandAdvancedOptions, res::kCommandAbout, res::kCommandInformationHtml,
                      res::kCommandInformationPdf})
    EXPECT_TRUE(menu.IsEnabled(command)) << command;
  EXPECT_FALSE(menu.IsEnabled(res::kCommandSaveData));
  // An unknown command number counts as disabled and is no error.
  EXPECT_FALSE(menu.IsEnabled(4711));

  std::vector<int> fired;
  // Collects each command reported. Of the two triggers below only the one after Enable may
  // arrive, so a single entry proves both that a grayed item is silent and that an enabled one
  // reports once.
  QObject::connect(&menu, &CommandMenu::commandTriggered, [&](int c) { fired.push_back(c); });
  menu.Trigger(res::kCommandSaveData);  // grayed: nothing
  menu.Enable(res::kCommandSaveData, true);
  menu.Trigger(res::kCommandSaveData);
  EXPECT_EQ(fired, std::vector<int>{res::kCommandSaveData});

  QDialog plot;
  TemplateForm plotForm(plot, res::kDialogPlotter);
  CommandMenu& tools = *plotForm.Menu();
  EXPECT_FALSE(tools.IsEnabled(res::kCommandDisplayAngle));
  // The mark is set before the click, because a checkable action in Qt flips its mark when
  // triggered. Here the mark has to survive, both as the menu reports it and on the action itself.
  tools.Check(res::kCommandGrid, true);
  tools.Trigger(res::kCommandGrid);
  EXPECT_TRUE(tools.IsChecked(res::kCommandGrid)) << "a click does not toggle the mark by itself";
  EXPECT_TRUE(tools.Action(res::kCommandGrid)->isChecked());
  tools.Check(res::kCommandGrid, false);
  EXPECT_FALSE(tools.Action(res::kCommandGrid)->isChecked());
  // The same from the other side: triggering an unmarked item must not mark it.
  tools.Trigger(res::kCommandZoom);
  EXPECT_FALSE(tools.IsChecked(res::kCommandZoom));
  EXPECT_FALSE(form.Menu()->IsChecked(res::kCommandGrid)) << "each window has its own menu";
}

// Each title of a menu bar, and each item of a menu, has an underlined
// letter of its own, so that every one is reached by its letter.
void ExpectOwnMnemonics(const QList<QAction*>& actions, const std::string& where) {
  std::map<QString, QString> taken;  // mnemonic -> caption
  for (const QAction* action : actions) {
    // Separators have no caption and so need no letter.
    if (action->isSeparator()) continue;
    const QString mnemonic = QKeySequence::mnemonic(action->text()).toString();
    EXPECT_FALSE(mnemonic.isEmpty()) << where << ": \"" << action->text().toStdString() << "\" has no letter";
    // emplace leaves an entry that is already there untouched, so on a clash `at` points to the
    // caption that took the letter first.
    const auto [at, added] = taken.emplace(mnemonic, action->text());
    // A caption without a letter was reported just above; the second condition keeps two of them
    // from also being reported as sharing one.
    EXPECT_TRUE(added || mnemonic.isEmpty()) << where << ": \"" << action->text().toStdString() << "\" and \""
                                             << at->second.toStdString() << "\" share " << mnemonic.toStdString();
  }
}

// Letters compete only within one level: the titles among themselves, and the items within their
// own menu. Each level therefore gets a call, and with it an empty map, of its own.
void ExpectOwnMnemonics(const QMenuBar& bar, const std::string& where) {
  ExpectOwnMnemonics(bar.actions(), where);
  for (const QAction* title : bar.actions())
    if (title->menu() != nullptr) ExpectOwnMnemonics(title->menu()->actions(), where + " " + title->text().toStdString());
}

TEST(CommandMenu, NoMenuGivesOneLetterToTwoItems) {
  // Every menu template, and the menus of the windows made from templates.
  ASSERT_FALSE(res::MenuTemplates().empty());
  for (const res::MenuTemplate& menu : res::MenuTemplates()) {
    QMenuBar bar;
    CommandMenu commands(bar, menu);
    ExpectOwnMnemonics(bar, "menu " + std::to_string(menu.id));
  }
  // Counted because a window whose menu bar is not found is passed over in silence; the total
  // checked at the end makes such a loss visible.
  int windowsWithMenus = 0;
  for (int id : {res::kDialogAbout, res::kDialogSolver, res::kDialogPlotter, res::kDialogAdvanced,
                 res::kDialogPlotterAbout}) {
    QWidget host;
    TemplateForm form(host, id);
    if (const QMenuBar* bar = host.findChild<QMenuBar*>()) {
      ExpectOwnMnemonics(*bar, "window " + std::to_string(id));
      ++windowsWithMenus;
    }
  }
  EXPECT_EQ(windowsWithMenus, 2);  // the solver and the plot windows
}

TEST(ListBoxes, SortedAddKeepsOrderInsertDoesNot) {
  QWidget host;
  TemplateForm form(host, res::kDialogSolver);
  QListWidget& list = *form.ControlAs<QListWidget>(res::kControlShapeList);
  // Added out of order on purpose; the box has to sort them as they come.
  for (const char* s : {"Secant", "Gaussian", "From File", "Super-Guassian m=3"}) ListAddString(list, s);
  QStringList shown;
  for (int i = 0; i < list.count(); ++i) shown << list.item(i)->text();
  EXPECT_EQ(shown, QStringList({"From File", "Gaussian", "Secant", "Super-Guassian m=3"}));
  EXPECT_EQ(ListCurrentSelection(list), -1);
  // The row returned is the one after sorting: Secant was added first but stands at row 2, behind
  // From File and Gaussian.
  EXPECT_EQ(ListSelectString(list, "Secant"), 2);
  EXPECT_EQ(ListCurrentSelection(list), 2);
  // A text that is not found returns -1 and leaves the earlier choice alone.
  EXPECT_EQ(ListSelectString(list, "Triangle"), -1);
  EXPECT_EQ(ListCurrentSelection(list), 2);

  QDialog advanced;
  TemplateForm options(advanced, res::kDialogAdvanced);
  QListWidget& samples = *options.ControlAs<QListWidget>(res::kControlAdvancedSampleList);
  int position = 0;
  // Sorted as text, 1024 would come first and 64 last. Inserting by position keeps the numbers in
  // rising order.
  for (const char* s : {"64", "128", "256", "512", "1024", "2048"}) ListInsertString(samples, position++, s);
  EXPECT_EQ(samples.item(0)->text(), "64");
  EXPECT_EQ(samples.item(5)->text(), "2048");
}

// A list box of one choice keeps its choice, as such a list box does: the
// user moves it to another entry but cannot clear it (a cleared shape list
// would hand an empty shape to the run and code 0 to a saved file).
TEST(ListBoxes, UserCanMoveTheChoiceButNotClearIt) {
  for (const auto& [dialog, listId] : {std::pair{res::kDialogSolver, res::kControlShapeList},
                                       std::pair{res::kDialogAdvanced, res::kControlAdvancedSampleList}}) {
    SCOPED_TRACE(dialog);
    QDialog host;
    TemplateForm form(host, dialog);
    QListWidget& list = *form.ControlAs<QListWidget>(listId);
    // The entries are already in alphabetical order, so the row numbers used below hold for both
    // boxes: From File is 0, Gaussian 1, Secant 2 and the last one 3.
    for (const char* s : {"From File", "Gaussian", "Secant", "Super-Guassian m=3"}) ListAddString(list, s);
    host.show();
    list.setFocus();
    // The click goes to the viewport, which receives the mouse events of an item view and whose
    // coordinates visualItemRect uses. The row is scrolled into view first, as its centre could
    // otherwise lie outside the visible part.
    auto click = [&list](int row, Qt::KeyboardModifiers modifiers) {
      list.scrollToItem(list.item(row));
      QTest::mouseClick(list.viewport(), Qt::LeftButton, modifiers, list.visualItemRect(list.item(row)).center());
    };
    ListSelectString(list, "Gaussian");
    // In Qt's ordinary single selection, Ctrl with Space or with a click clears the selected
    // entry. These two steps make sure that it stays chosen here.
    QTest::keyClick(&list, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(ListCurrentSelection(list), 1) << "Ctrl+Space on the chosen entry";
    click(1, Qt::ControlModifier);
    EXPECT_EQ(ListCurrentSelection(list), 1) << "Ctrl+click on the chosen entry";

    // The choice goes from row 1 to 2 by the arrow key, back to 1 by a click and on to 3 by a
    // Ctrl+click, so each step would notice a move that did not happen.
    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(ListCurrentSelection(list), 2) << "the arrow keys still move the choice";
    click(1, Qt::NoModifier);
    EXPECT_EQ(ListCurrentSelection(list), 1) << "and so does a click";
    click(3, Qt::ControlModifier);
    EXPECT_EQ(ListCurrentSelection(list), 3) << "and a Ctrl+click on another entry";
  }
}

TEST(TemplateForm, NoTextOfAnyTemplateIsCutOff) {
  for (int id : {res::kDialogAbout, res::kDialogSolver, res::kDialogAdvanced, res::kDialogPlotterAbout}) {
    QDialog host;
    TemplateForm form(host, id);
    for (QLabel* label : form.Client()->findChildren<QLabel*>()) {
      const QString text = label->text();
      if (text.isEmpty()) continue;  // the icon
      const QFontMetrics metrics(label->font());
      const QStringList lines = text.split('\n');
      // A wrapping label breaks its lines to suit its width, so the height needed at that width is
      // the only measure, and the checks line by line are skipped.
      if (label->wordWrap()) {
        EXPECT_LE(label->heightForWidth(label->width()), label->height()) << text.toStdString();
        continue;
      }
      for (const QString& line : lines)
        EXPECT_LE(metrics.horizontalAdvance(line), label->width()) << id << ": " << line.toStdString();
      // Two pixels of excess height are tolerated; the width of a line gets no such allowance.
      EXPECT_LE(static_cast<int>(lines.size()) * metrics.height(), label->height() + 2) << text.toStdString();
      EXPECT_LE(label->geometry().right(), form.Client()->width()) << text.toStdString();
    }
    // Covers push buttons and check boxes alike. Only the caption is measured, without the frame
    // or the check mark beside it.
    for (QAbstractButton* button : form.Client()->findChildren<QAbstractButton*>())
      EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()), button->width())
          << button->text().toStdString();
  }
}
