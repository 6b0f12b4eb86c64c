/*
 * Checks the two-way exchange between a window's controls and the variables behind them, using
 * real Qt widgets that are not shown. The same sequence of calls serves both ways: the flag given
 * to DataExchange decides whether variables are written to the controls or read back from them.
 * Order matters when reading, since the first call that fails ends the transfer, reports one
 * message and puts the focus on its field. A live MessageRecorder catches that message, so the
 * tests can compare its text.
 */
#include "platform/DataExchange.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QWidget>

#include "platform/MessageBox.h"
#include "platform/TemplateForm.h"
#include "solver/SolverFieldTexts.h"

// Three edits, a range check on the second, a list and a check box, bound in
// that order.
struct ExchangeFixture : ::testing::Test {
  QWidget window;
  // The controls are children of the window, which deletes them; the raw pointers own nothing.
  QLineEdit* first = new QLineEdit(&window);
  QLineEdit* gamma = new QLineEdit(&window);
  QLineEdit* last = new QLineEdit(&window);
  QListWidget* list = new QListWidget(&window);
  QCheckBox* box = new QCheckBox(&window);
  // The starting values differ from the texts typed later, so an assertion can tell a field that
  // was taken from one left alone. The 9 also lies inside the range checked below.
  double a = 1, g = 9, b2 = 3;
  std::string shape = "Secant";
  int ticked = 1;
  MessageRecorder recorder;

  ExchangeFixture() {
    for (const char* s : {"From File", "Gaussian", "Secant", "Super-Guassian m=3"}) list->addItem(s);
  }
  // Passes false to fill the controls and true to read them. Each call builds a new DataExchange,
  // so a failure in one pass does not carry over into the next.
  bool Exchange(bool save) {
    DataExchange dx(&window, save, kSolverFieldTexts);
    dx.Text(first, a, "alpha");
    dx.Text(gamma, g, "gamma");
    // Stands directly after the field it checks, so it sees the value just read, and before the
    // next field, which a failure here must leave unread.
    dx.MinMax(g, 0.0, 1000.0);
    dx.Text(last, b2, "beta_2");
    dx.LBString(list, shape);
    dx.Check(box, ticked);
    return dx.Succeeded();
  }
};

TEST_F(ExchangeFixture, WritingShowsEveryValueAndReadingTakesItBack) {
  // Thirteen significant digits, all of which must survive in the field; the 9 of gamma, also a
  // double, must show without a decimal point.
  a = 1.570796326795;
  EXPECT_TRUE(Exchange(false));
  EXPECT_EQ(first->text().toStdString(), "1.570796326795");
  EXPECT_EQ(gamma->text().toStdString(), "9");
  EXPECT_EQ(list->currentItem()->text().toStdString(), "Secant");
  EXPECT_TRUE(box->isChecked());
  first->setText("2.5");
  box->setChecked(false);
  list->setCurrentRow(1);
  EXPECT_TRUE(Exchange(true));
  EXPECT_EQ(a, 2.5);
  EXPECT_EQ(ticked, 0);
  EXPECT_EQ(shape, "Gaussian");
  EXPECT_TRUE(recorder.Messages().empty());
}

TEST_F(ExchangeFixture, FirstFailingFieldStopsTheExchangeWithItsMessageAndFocus) {
  // Fills every control with a valid text first, so that the read below can fail only at gamma.
  Exchange(false);
  first->setText("4");
  gamma->setText("abc");
  last->setText("7");
  box->setChecked(false);
  EXPECT_FALSE(Exchange(true));
  EXPECT_EQ(a, 4) << "fields before the failing one are taken";
  EXPECT_EQ(g, 9) << "a text that is not a number leaves its value";
  EXPECT_EQ(b2, 3) << "fields after it keep theirs";
  EXPECT_EQ(ticked, 1);
  ASSERT_EQ(recorder.Messages().size(), 1u);
  EXPECT_NE(recorder.Messages()[0].text.find("not a number"), std::string::npos);
  EXPECT_NE(recorder.Messages()[0].text.find("gamma"), std::string::npos);
  EXPECT_TRUE(recorder.Messages()[0].hadOwner);
  // focusWidget() answers even for a window that was never shown or activated, where hasFocus()
  // would be false.
  EXPECT_EQ(window.focusWidget(), gamma);
}

// A long paste is quoted by its first 40 characters and an ellipsis, so the
// box stays small and keeps the field's name and what to do.
TEST_F(ExchangeFixture, LongTextIsQuotedShortenedAndTheRestOfTheMessageKept) {
  // The second case is one character over the limit: 41 typed, 40 quoted. In the third the emoji
  // takes two UTF-16 units, the 40th and 41st, so a plain cut at 40 would keep half of it; the
  // quote ends at the 39 letters instead.
  const struct {
    QString typed;
    std::string quoted;
  } cases[] = {
      {QString(600, 'x'), std::string(40, 'x') + "\u2026"},
      {QString(40, '7') + "z", std::string(40, '7') + "\u2026"},
      {QString(39, 'a') + QString::fromUtf8("\U0001F600") + "b", std::string(39, 'a') + "\u2026"},
      {"12z", "12z"},
  };
  for (const auto& c : cases) {
    Exchange(false);
    recorder.Clear();
    gamma->setText(c.typed);
    EXPECT_FALSE(Exchange(true));
    ASSERT_EQ(recorder.Messages().size(), 1u);
    EXPECT_EQ(recorder.Messages()[0].text,
              "\"" + c.quoted + "\" is not a number.\nPlease enter a number in the field \"gamma\".");
  }
}

TEST_F(ExchangeFixture, GammaRangeIsClosedAndItsMessageNamesBothBounds) {
  Exchange(false);
  struct Case {
    const char* text;
    bool ok;
  };
  // Both bounds themselves pass, and a half beyond either one fails.
  for (const Case& k : {Case{"1000", true}, Case{"0", true}, Case{"1000.5", false}, Case{"-0.5", false}}) {
    recorder.Clear();
    gamma->setText(k.text);
    EXPECT_EQ(Exchange(true), k.ok) << k.text;
    if (k.ok) continue;
    ASSERT_EQ(recorder.Messages().size(), 1u);
    const std::string& text = recorder.Messages()[0].text;
    EXPECT_NE(text.find("between 0 and 1000"), std::string::npos) << text;
    EXPECT_EQ(window.focusWidget(), gamma);
    EXPECT_EQ(b2, 3) << "the exchange stops at the range check";
  }
}

TEST_F(ExchangeFixture, ListStringSelectsByPrefixAndKeepsTheSelectionOtherwise) {
  // Gives the list a selection to keep: no entry begins with Triangle, so writing that shape must
  // leave row 0 selected.
  list->setCurrentRow(0);
  for (const char* unknown : {"", "Triangle"}) {
    shape = unknown;
    Exchange(false);
    EXPECT_EQ(list->currentRow(), 0) << unknown;
  }
  shape = "super";  // the first entry that begins with it, whatever the case
  Exchange(false);
  EXPECT_EQ(list->currentRow(), 3);
  // clearSelection() leaves the current row where it was, so the read has to go by what is
  // selected, not by currentRow().
  list->clearSelection();
  Exchange(true);
  EXPECT_EQ(shape, "") << "no selection reads as the empty text";
}

TEST(DataExchange, IntegerFieldRefusesAnythingButAWholeNumber) {
  MessageRecorder recorder;
  QWidget window;
  auto* steps = new QLineEdit(&window);
  auto* traces = new QLineEdit(&window);
  int numSteps = 1000, numTraces = 50;
  {
    // The writing exchange ends with this scope, before the texts are changed and a second one
    // reads them.
    DataExchange dx(&window, false, kSolverFieldTexts);
    dx.Text(steps, numSteps, "Number of Steps in Z");
    dx.Text(traces, numTraces, "Number of Traces");
  }
  EXPECT_EQ(traces->text(), "50");
  steps->setText("20");
  // A valid number but not a whole one: it must be refused, not cut to 2, while the 20 before it
  // is taken.
  traces->setText("2.5");
  DataExchange dx(&window, true, kSolverFieldTexts);
  dx.Text(steps, numSteps, "Number of Steps in Z");
  dx.Text(traces, numTraces, "Number of Traces");
  EXPECT_FALSE(dx.Succeeded());
  EXPECT_EQ(numSteps, 20);
  EXPECT_EQ(numTraces, 50);
  ASSERT_EQ(recorder.Messages().size(), 1u);
  EXPECT_NE(recorder.Messages()[0].text.find("not an integer"), std::string::npos);
  EXPECT_EQ(window.focusWidget(), traces);
}
