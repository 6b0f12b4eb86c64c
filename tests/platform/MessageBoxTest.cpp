/*
 * Checks the text conversion for display and the recorder that stands in for message boxes. The
 * recorder keeps the text as stored, line break pairs included; turning those pairs into single
 * breaks is left to DisplayText. Recorders nest: the newest receives the messages until it is
 * destroyed.
 */
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <QWidget>

TEST(DisplayText, EachLineFeedCarriageReturnPairBecomesOneLineBreak) {
  struct Case {
    std::string stored, shown;
  };
  // Only a line feed followed by a carriage return counts as a pair. Two pairs in a row give two
  // breaks, so an empty line between paragraphs survives.
  const Case cases[] = {
      {"This code does not currently include gain.\n\rNice attempt to include it though.",
       "This code does not currently include gain.\nNice attempt to include it though."},
      {"Unable to allocate Memory\n\rThe heap is full\n\rPlease restart your computer",
       "Unable to allocate Memory\nThe heap is full\nPlease restart your computer"},
      {"\nIt appears that the file \n/x\n", "\nIt appears that the file \n/x\n"},  // lone line feeds kept
      {"a\r\nb", "a\r\nb"},  // the other order is no pair
      {"a\n\r\n\rb", "a\n\nb"},
      {"", ""},
      {"end\n\r", "end\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(DisplayText(c.stored), c.shown) << c.stored;
}

TEST(MessageRecorder, RecordsTextCaptionIconAndOwnerWithoutShowing) {
  MessageRecorder recorder;
  QWidget owner;
  ShowMessageBox(&owner, "Distances must be > 0", "Error", MessageIcon::error);
  ShowMessageBox(nullptr, "a\n\rb", "Note", MessageIcon::exclamation);
  ASSERT_EQ(recorder.Messages().size(), 2u);
  EXPECT_EQ(recorder.Messages()[0].text, "Distances must be > 0");
  EXPECT_EQ(recorder.Messages()[0].caption, "Error");
  EXPECT_EQ(recorder.Messages()[0].icon, MessageIcon::error);
  EXPECT_TRUE(recorder.Messages()[0].hadOwner);
  EXPECT_EQ(recorder.Messages()[1].text, "a\n\rb");  // stored exactly, pair included
  EXPECT_FALSE(recorder.Messages()[1].hadOwner);
}

TEST(MessageRecorder, NestedRecorderTakesOverAndHandsBack) {
  MessageRecorder outer;
  {
    // Lives only in this scope; its end hands recording back to the outer one.
    MessageRecorder inner;
    ShowMessageBox(nullptr, "inner", "Note", MessageIcon::information);
    EXPECT_EQ(inner.Messages().size(), 1u);
  }
  ShowMessageBox(nullptr, "outer", "Note", MessageIcon::information);
  // One message, not two: the inner one must not have reached this recorder as well.
  ASSERT_EQ(outer.Messages().size(), 1u);
  EXPECT_EQ(outer.Messages()[0].text, "outer");
}
