// Info > About: the box of template 100, modal to the solver window.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <string>
#include <vector>

#include "solver/CAboutDlg.h"
#include "solver/ModalDialog.h"
#include "solver/SolverCommands.h"
#include "tests/commands/FakeSolverView.h"

namespace {

// Collects the text of every label at any depth in the dialog. Labels without text are left out.
std::vector<std::string> LabelTexts(const QDialog& dialog) {
  std::vector<std::string> texts;
  for (const QLabel* label : dialog.findChildren<QLabel*>())
    if (!label->text().isEmpty()) texts.push_back(label->text().toStdString());
  return texts;
}

// Compares whole texts, so spacing and line breaks in an expected string must match the label
// exactly.
bool Contains(const std::vector<std::string>& texts, const std::string& text) {
  for (const std::string& t : texts)
    if (t == text) return true;
  return false;
}

// The box shown by OnAbout, and each of "OK", Enter and Escape closing it.
TEST(About, ShowsTheEquationAndClosesByOkEnterAndEscape) {
  // One view serves all three rounds, so the check after the loop covers every way of closing.
  SolverValues values;
  FakeSolverView view(values);
  for (const int way : {0, 1, 2}) {
    SCOPED_TRACE(way);
    bool shown = false;
    bool closed = false;
    ModalDialogOverride user([&](QDialog& dialog) {
      // Casting the pointer gives null for any other dialog, so a wrong one is reported through
      // shown and does not throw.
      shown = dynamic_cast<CAboutDlg*>(&dialog) != nullptr;
      // The dialog must be visible first: closed is read from isVisible, which is also false for a
      // dialog that was never shown.
      dialog.show();
      const std::vector<std::string> texts = LabelTexts(dialog);
      EXPECT_EQ(dialog.windowTitle().toStdString(), "About ZOVA");
      EXPECT_TRUE(Contains(texts,
                           "This program solves the (modified) Nonlinear Shrodinger Equation given by:"));
      EXPECT_TRUE(Contains(texts,
                           "dA/dz = -i/2*beta2*(d^2A/dT^2)  + 1/6*beta3*(d^3A/dT^3) - alpha/2*A  \n"
                           "           + i*gamma*[|A|^2*A +i*s*d(|A|^2A)/dT - T_R*A*d(|A|^2)/dT]"));
      bool credit = false;
      for (const std::string& t : texts)
        credit = credit || (t.find("ZOVA") != std::string::npos && t.find("1.0") != std::string::npos);
      EXPECT_TRUE(credit) << "a credit line names the program and version 1.0";

      auto* ok = dialog.findChild<QPushButton*>();
      // A failed assertion leaves only this callback. closed then stays false, so the test reports
      // that as well.
      ASSERT_NE(ok, nullptr);
      EXPECT_EQ(ok->text().toStdString(), "OK");
      if (way == 0) ok->click();
      if (way == 1) QTest::keyClick(&dialog, Qt::Key_Return);
      if (way == 2) QTest::keyClick(&dialog, Qt::Key_Escape);
      closed = !dialog.isVisible();
    });
    // The callback runs inside this call. If no dialog came up, both flags would keep their false
    // and fail below.
    OnAbout(view);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(closed);
  }
  // Unlike Advanced Options, the command does not exchange the window's fields with the values.
  EXPECT_TRUE(view.exchanges.empty());
}

}  // namespace
