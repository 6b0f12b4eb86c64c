// Advanced > Advanced Options: the dialog driven offscreen through the
// command, and the checks of "Ok" on their own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <string>

#include "platform/MessageBox.h"
#include "solver/AdvancedOptionsModel.h"
#include "solver/CAdvancedDlg.h"
#include "solver/ModalDialog.h"
#include "solver/SolverCommands.h"
#include "tests/commands/FakeSolverView.h"

namespace {

constexpr const char* kMoreTraces = "You have attempted to view more traces than you will have data for";
constexpr const char* kTracesMessage = "The number of traces must be > 2";
constexpr const char* kStepsMessage = "The number of steps must be > 10";

// Plays the user of the dialog. Run goes through the real command, and the callback receives the
// dialog in place of a person; afterwards a test looks at the values, the view, the recorded
// messages and whether the dialog had closed by itself.
class AdvancedOptions : public ::testing::Test {
 protected:
  // Runs the command; the user's part is played by act on the shown dialog.
  void Run(const std::function<void(CAdvancedDlg&)>& act) {
    ModalDialogOverride user([&](QDialog& dialog) {
      auto& advanced = dynamic_cast<CAdvancedDlg&>(dialog);
      advanced.show();
      advanced.activateWindow();
      // Focus and key events need an active window. If it does not become active, the assertion
      // leaves the callback and act is not played.
      ASSERT_TRUE(QTest::qWaitForWindowActive(&advanced));
      // Reset here because some tests call Run several times on the same fixture.
      stillOpenAfterAct = false;
      act(advanced);
      // Must be read before the reject below, which would make every dialog look closed.
      stillOpenAfterAct = advanced.isVisible();
      advanced.reject();  // the close box, for a test that left it open
    });
    OnAdvancedOptions(view, values);
  }
  static void Type(CAdvancedDlg& dialog, const char* steps, const char* traces) {
    dialog.StepsEdit()->setText(steps);
    dialog.TracesEdit()->setText(traces);
  }
  // Compares with the start values, so it suits only tests that have not changed the values before
  // Run.
  void ExpectUnchanged() {
    EXPECT_EQ(values.m_numSamples, 1024);
    EXPECT_EQ(values.m_numSteps, 1000);
    EXPECT_EQ(values.m_numTraces, 50);
    EXPECT_TRUE(view.plotEnabled);
    EXPECT_TRUE(view.saveDataEnabled);
  }

  // Declared before view, which is constructed from it.
  SolverValues values;
  FakeSolverView view{values};
  MessageRecorder messages;
  bool stillOpenAfterAct = false;
};

// The cases fix the order of the checks by breaking several rules at once. 5 steps with 1 trace
// reports the traces, and 1 step with 2 traces reports too many traces, so the minimum of steps
// comes last. 2 traces and 10 steps are accepted, as are equal counts such as 50 and 50.
TEST(AdvancedOptionsChecks, AreMadeInTheirOrderWithTheBoundsAccepted) {
  struct Case {
    int steps, traces;
    const char* refusal;
  };
  const Case cases[] = {
      {10, 2, nullptr},      {1000, 50, nullptr},     {50, 50, nullptr},
      {1000, 1, kTracesMessage}, {9, 5, kStepsMessage}, {20, 30, kMoreTraces},
      {5, 1, kTracesMessage},   {0, -3, kTracesMessage}, {1, 2, kMoreTraces},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.steps) + " steps, " + std::to_string(c.traces) + " traces");
    const char* refusal = AdvancedOptionsRefusal(c.steps, c.traces);
    if (c.refusal == nullptr) {
      EXPECT_EQ(refusal, nullptr);
    } else {
      ASSERT_NE(refusal, nullptr);
      EXPECT_STREQ(refusal, c.refusal);
    }
  }
  // The index is the place in the list of sizes from 64 to 2048, each double the one before: 2048
  // is 64 * 2^5, hence 5. A count not in the list gives -1.
  EXPECT_EQ(SampleIndexOf(64), 0);
  EXPECT_EQ(SampleIndexOf(2048), 5);
  EXPECT_EQ(SampleIndexOf(100), -1);
}

TEST_F(AdvancedOptions, OpensWithTheCountsInNumericOrderAndTheFocusOnOk) {
  Run([](CAdvancedDlg& dialog) {
    ASSERT_EQ(dialog.m_sampleList->count(), 6);
    const char* texts[] = {"64", "128", "256", "512", "1024", "2048"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(dialog.m_sampleList->item(i)->text().toStdString(), texts[i]);
    // 1024, the start value, is the fifth entry.
    EXPECT_EQ(ListCurrentSelection(*dialog.m_sampleList), 4);
    EXPECT_EQ(dialog.StepsEdit()->text().toStdString(), "1000");
    EXPECT_EQ(dialog.TracesEdit()->text().toStdString(), "50");
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Advanced Options");
    EXPECT_EQ(QApplication::focusWidget(), dialog.OkButton());
  });
}

TEST_F(AdvancedOptions, OkAppliesAcceptedEntriesAndDisablesPlotAndSaveData) {
  Run([](CAdvancedDlg& dialog) {
    // The smallest accepted entries, so this also shows that the bounds hold through the dialog
    // and not just in the check on its own.
    Type(dialog, "10", "2");
    dialog.m_sampleList->setCurrentRow(5);
    dialog.OkButton()->click();
  });
  EXPECT_FALSE(stillOpenAfterAct);
  EXPECT_TRUE(messages.Messages().empty());
  EXPECT_EQ(values.m_numSteps, 10);
  EXPECT_EQ(values.m_numTraces, 2);
  EXPECT_EQ(values.m_numSamples, 2048);
  EXPECT_FALSE(view.plotEnabled);
  EXPECT_FALSE(view.saveDataEnabled);
  // The command makes two exchanges with the window, true before the dialog's result and false
  // after; other tests expect the same pair however the dialog ends.
  EXPECT_EQ(view.exchanges, (std::vector<bool>{true, false}));
}

TEST_F(AdvancedOptions, OkWithNothingChangedStillDisablesPlotAndSaveData) {
  Run([](CAdvancedDlg& dialog) { dialog.OkButton()->click(); });
  EXPECT_FALSE(stillOpenAfterAct);
  EXPECT_EQ(values.m_numSamples, 1024);
  EXPECT_EQ(values.m_numSteps, 1000);
  // Pressing "Ok" is enough to disable both; the command does not compare the new values with the
  // old.
  EXPECT_FALSE(view.plotEnabled);
  EXPECT_FALSE(view.saveDataEnabled);
}

TEST_F(AdvancedOptions, RefusedEntriesKeepTheDialogOpenWithTheirMessage) {
  struct Case {
    const char* steps;
    const char* traces;
    const char* message;
  };
  for (const Case& c : {Case{"1000", "1", kTracesMessage}, Case{"9", "5", kStepsMessage},
                        Case{"20", "30", kMoreTraces}, Case{"5", "1", kTracesMessage}}) {
    SCOPED_TRACE(std::string(c.steps) + " steps, " + c.traces + " traces");
    // The recorder lives as long as the test, so without this the count of one message would fail
    // from the second case on.
    messages.Clear();
    Run([&](CAdvancedDlg& dialog) {
      Type(dialog, c.steps, c.traces);
      dialog.OkButton()->click();
      EXPECT_EQ(dialog.StepsEdit()->text().toStdString(), c.steps);  // as typed
      // The refusal has left the dialog open, so the test closes it itself and shows that Escape
      // works after an error.
      QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    EXPECT_FALSE(stillOpenAfterAct);  // closed by Escape, not by "Ok"
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, c.message);
    EXPECT_EQ(messages.Messages()[0].caption, "Error");
    EXPECT_EQ(messages.Messages()[0].icon, MessageIcon::error);
    ExpectUnchanged();
  }
}

TEST_F(AdvancedOptions, RefusedThenCorrectedEntriesAreApplied) {
  Run([](CAdvancedDlg& dialog) {
    Type(dialog, "20", "30");
    dialog.OkButton()->click();
    // Stops here if the refusal closed the dialog, since the second press would then mean nothing.
    ASSERT_TRUE(dialog.isVisible());
    // With 40 steps the 30 traces fit, so a refusal leaves nothing behind that blocks the next
    // attempt.
    Type(dialog, "40", "30");
    dialog.OkButton()->click();
  });
  EXPECT_FALSE(stillOpenAfterAct);
  EXPECT_EQ(values.m_numSteps, 40);
  EXPECT_EQ(values.m_numTraces, 30);
}

TEST_F(AdvancedOptions, SampleCountFromAFileIsKeptWhenNoEntryIsChosen) {
  // 100 is not in the list, so nothing is selected, and "Ok" must not take that -1 for a choice.
  values.m_numSamples = 100;
  Run([](CAdvancedDlg& dialog) {
    EXPECT_EQ(ListCurrentSelection(*dialog.m_sampleList), -1);
    Type(dialog, "200", "20");
    dialog.OkButton()->click();
  });
  EXPECT_EQ(values.m_numSamples, 100);
  EXPECT_EQ(values.m_numSteps, 200);
  EXPECT_EQ(values.m_numTraces, 20);
  EXPECT_FALSE(view.plotEnabled);
}

TEST_F(AdvancedOptions, QuitNeedsIntegersAndEscapeLeavesWithoutChange) {
  Run([&](CAdvancedDlg& dialog) {
    Type(dialog, "abc", "50");
    // "Quit" still reads the edits as integers: "abc" brings a message that quotes it, puts the
    // focus on the faulty field and keeps the dialog open. Escape skips that reading.
    dialog.QuitButton()->click();
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_NE(messages.Messages()[0].text.find("abc"), std::string::npos);
    EXPECT_EQ(QApplication::focusWidget(), dialog.StepsEdit());
    QTest::keyClick(&dialog, Qt::Key_Escape);
  });
  EXPECT_FALSE(stillOpenAfterAct);
  ExpectUnchanged();
}

TEST_F(AdvancedOptions, QuitWithIntegersLeavesWithoutApplying) {
  Run([](CAdvancedDlg& dialog) {
    // Entries that "Ok" would accept, along with another sample count, so unchanged values show
    // that "Quit" discards them.
    Type(dialog, "400", "40");
    dialog.m_sampleList->setCurrentRow(0);
    dialog.QuitButton()->click();
  });
  EXPECT_FALSE(stillOpenAfterAct);
  EXPECT_TRUE(messages.Messages().empty());
  ExpectUnchanged();
  EXPECT_EQ(view.exchanges, (std::vector<bool>{true, false}));
}

TEST_F(AdvancedOptions, EnterInAnEditOrTheListClosesWithoutChecksOrChange) {
  for (const bool inList : {false, true}) {
    SCOPED_TRACE(inList ? "list" : "edit");
    Run([&](CAdvancedDlg& dialog) {
      // "Ok" would refuse 5 steps with 8 traces. The absence of a message therefore proves that
      // Enter in these fields runs no checks.
      Type(dialog, "5", "8");
      // The cast gives both branches a common type, as a list and an edit do not convert to each
      // other.
      QWidget* field = inList ? static_cast<QWidget*>(dialog.m_sampleList) : dialog.TracesEdit();
      field->setFocus();
      QTest::keyClick(field, Qt::Key_Return);
    });
    EXPECT_FALSE(stillOpenAfterAct);
    EXPECT_TRUE(messages.Messages().empty());
    ExpectUnchanged();
  }
}

TEST_F(AdvancedOptions, EnterOnOkPressesIt) {
  Run([](CAdvancedDlg& dialog) {
    // With the focus on the button, Enter does run the checks: 9 steps are refused and the dialog
    // stays open until Run rejects it.
    Type(dialog, "9", "5");
    dialog.OkButton()->setFocus();
    QTest::keyClick(dialog.OkButton(), Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
  });
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Messages()[0].text, kStepsMessage);
}

TEST_F(AdvancedOptions, GoesOnWhenAFieldOfTheWindowDoesNotPass) {
  // The view now reports a failed exchange, yet the dialog must still open, apply the third entry,
  // 256, and make the second exchange.
  view.exchangeFails = true;
  Run([](CAdvancedDlg& dialog) {
    dialog.m_sampleList->setCurrentRow(2);
    dialog.OkButton()->click();
  });
  EXPECT_EQ(values.m_numSamples, 256);
  EXPECT_EQ(view.exchanges, (std::vector<bool>{true, false}));
}

}  // namespace
