// A run file's text edited value by value: every byte but the edited value's
// stays, keys are added where their section is and removed with their line,
// and what cannot be edited in place is refused with the reason.
#include <gtest/gtest.h>

#include "model/RunFile.h"
#include "model/RunFileEdit.h"

namespace {

// Comments, a blank line, a value with a comment after it, a list over two
// lines and a comment beyond ASCII.
const char* kCommented = R"(# A soliton — β₂ < 0
[pulse]
shape = "sech"   # the default
fwhm_fs = 176.27
peak_power_w = 100
wavelength_nm = 1550

[fibre]
length_m = 10
betas_psk_per_km = [-20,   # β₂
                    0.1]
gamma_per_w_km = 1.3

[grid]
samples = 1024
window_ps = 20
)";

// EXPECT rather than ASSERT, which cannot be used in a function that returns a value: a parse
// error is reported and the test goes on with whatever layout there is.
RunFileLayout LayoutOf(const std::string& text) {
  RunFileLayout layout;
  const auto error = ReadRunFileLayout(text, "run.toml", layout);
  EXPECT_FALSE(error) << *error;
  return layout;
}

// The layout is taken from the very text being edited, because its entries are byte positions in
// that text. A value is given as section, index of that section counted from 0, key, and the new
// value in TOML spelling, so strings bring their own quotes; an empty value removes the key.
std::string Edited(const std::string& text, const std::vector<RunFileValue>& values) {
  const RunFileEditResult result = SetRunFileValues(text, LayoutOf(text), values);
  EXPECT_EQ(result.error, "");
  return result.text;
}

TEST(RunFileEdit, TheLayoutHoldsEachValueAsWrittenWhereTheFileHasIt) {
  const std::string text = std::string("\xef\xbb\xbf") + kCommented;  // a byte order mark too
  const RunFileLayout layout = LayoutOf(text);
  ASSERT_EQ(layout.sections.size(), 3u);
  EXPECT_EQ(layout.sections[0].name, "pulse");
  const RunFileEntry* shape = layout.sections[0].Find("shape");
  ASSERT_NE(shape, nullptr);
  // The written form keeps the quotes, the text is the string's content.
  EXPECT_EQ(shape->written, "\"sech\"");
  EXPECT_EQ(shape->text, "sech");
  EXPECT_EQ(shape->line, 3);
  const RunFileEntry* betas = layout.Find("fibre", 0)->Find("betas_psk_per_km");
  ASSERT_NE(betas, nullptr);
  EXPECT_EQ(betas->kind, RunValueKind::list);
  EXPECT_EQ(betas->elements, (std::vector<std::string>{"-20", "0.1"}));
  // The positions form a half-open range of bytes, not characters, and take in the line break and
  // the comment inside the list, which the elements above leave out.
  EXPECT_EQ(text.substr(betas->valueBegin, betas->valueEnd - betas->valueBegin),
            "[-20,   # \xce\xb2\xe2\x82\x82\n                    0.1]");
  EXPECT_EQ(layout.Find("grid", 0)->Find("window_ps")->written, "20");
}

// The edits are given out of file order and change lengths: the new shape is four bytes longer and
// stands before fwhm_fs, so a position from the original layout would be four bytes off if shape
// were replaced first without allowing for it.
TEST(RunFileEdit, ANewValueReplacesItsOwnBytesAndNothingElse) {
  const std::string text = kCommented;
  const std::string edited =
      Edited(text, {{"pulse", 0, "fwhm_fs", "50"}, {"pulse", 0, "shape", "\"gaussian\""},
                    {"fibre", 0, "betas_psk_per_km", "[-11.83, 0.081]"}});
  std::string expected = text;
  // Each replacement searches the string anew, so the expected text does not depend on the
  // layout's positions.
  expected.replace(expected.find("[-20,"), std::string("[-20,   # \xce\xb2\xe2\x82\x82\n                    0.1]").size(),
                   "[-11.83, 0.081]");
  expected.replace(expected.find("176.27"), 6, "50");
  expected.replace(expected.find("\"sech\""), 6, "\"gaussian\"");
  EXPECT_EQ(edited, expected);
  // The result must also be a valid run file: -11.83 ps^2/km reads back as -0.01183 ps^2/m.
  const RunFileResult read = ReadRunText(edited, "run.toml", ".");
  ASSERT_TRUE(read.description) << read.error;
  EXPECT_EQ(read.description->pulse.shape, PulseShape::gaussian);
  EXPECT_DOUBLE_EQ(read.description->fibre.betas[0], -0.01183);
}

TEST(RunFileEdit, KeysAreAddedToTheirSectionAndRemovedWithTheirLine) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<RunFileValue> values;
    std::string expected;
  };
  // A new key goes below the last value of its section, or directly below the header if there is
  // none. A missing section is appended after a blank line, and a last line without a line break
  // gets one first. The second noise key must join the section the first one created, although the
  // layout of the original text has no such section.
  const std::vector<Case> cases = {
      {"after the section's last value, its comment kept",
       "[pulse]\nshape = \"sech\"  # c\n\n[grid]\nsamples = 16\n",
       {{"pulse", 0, "chirp", "-1"}},
       "[pulse]\nshape = \"sech\"  # c\nchirp = -1\n\n[grid]\nsamples = 16\n"},
      {"after a header without values", "[raman]\n# none yet\n[grid]\nsamples = 16\n",
       {{"raman", 0, "model", "\"linear\""}}, "[raman]\nmodel = \"linear\"\n# none yet\n[grid]\nsamples = 16\n"},
      {"a section the file lacks, once for two keys", "[grid]\nsamples = 16",
       {{"noise", 0, "seed", "3"}, {"noise", 0, "shots", "2"}},
       "[grid]\nsamples = 16\n\n[noise]\nseed = 3\nshots = 2\n"},
      {"the file's own line breaks", "[grid]\r\nsamples = 16\r\n", {{"grid", 0, "window_ps", "5"}},
       "[grid]\r\nsamples = 16\r\nwindow_ps = 5\r\n"},
      {"removed with its comment, the next line kept", "[pulse]\nchirp = 2 # up\nshape = \"sech\"\n",
       {{"pulse", 0, "chirp", ""}}, "[pulse]\nshape = \"sech\"\n"},
      {"a list over lines removed whole", "[fibre]\nbetas_psk_per_km = [1,\n 2]\nlength_m = 1\n",
       {{"fibre", 0, "betas_psk_per_km", ""}}, "[fibre]\nlength_m = 1\n"},
      {"the second section of a chain", "[[fibre]]\nlength_m = 1\n[[fibre]]\nlength_m = 2\n",
       {{"fibre", 1, "length_m", "3"}, {"fibre", 1, "name", "\"tail\""}},
       "[[fibre]]\nlength_m = 1\n[[fibre]]\nlength_m = 3\nname = \"tail\"\n"},
      {"removing a key the file lacks changes nothing", "[grid]\nsamples = 16\n", {{"grid", 0, "window_ps", ""}},
       "[grid]\nsamples = 16\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Edited(c.text, c.values), c.expected);
  }
}

// A refusal has to leave the caller with a reason and no text, so the error must be looked at
// before the text is used.
TEST(RunFileEdit, WhatCannotBeEditedInPlaceIsRefusedWithTheReason) {
  const std::string text = "grid = { samples = 16 }\n[[fibre]]\nlength_m = 1\n";
  const RunFileLayout layout = LayoutOf(text);
  struct Case {
    RunFileValue value;
    const char* reason;
  };
  // The first value would smuggle in a whole [noise] section through its line breaks. In the last,
  // index 1 is the second section, which the message counts from 1 as section 2.
  const std::vector<Case> cases = {
      {{"grid", 0, "samples", "16\n[noise]\nshots = 9"}, "a value goes on one line"},
      {{"grid", 0, "window_ps", "5"}, "inline table"},
      {{"fibre", 1, "length_m", "5"}, "no [[fibre]] section 2"},
  };
  for (const Case& c : cases) {
    // One value at a time, so that no refusal hides another; the same text and layout serve every
    // case.
    const RunFileEditResult result = SetRunFileValues(text, layout, {c.value});
    EXPECT_NE(result.error.find(c.reason), std::string::npos) << result.error;
    EXPECT_TRUE(result.text.empty());
  }
  // A value inside the inline table is still its own bytes.
  EXPECT_EQ(SetRunFileValues(text, layout, {{"grid", 0, "samples", "32"}}).text,
            "grid = { samples = 32 }\n[[fibre]]\nlength_m = 1\n");
  // Text that is no TOML has no layout: the reader's own message.
  RunFileLayout none;
  const auto error = ReadRunFileLayout("[grid]\nsamples = abc\n", "run.toml", none);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->rfind("run.toml:2:", 0), 0u) << *error;
}

// TOML forbids raw control characters in a quoted string, and quotes and backslashes have a
// meaning there, so these need escapes, while the Greek letter may stand as it is.
TEST(RunFileEdit, StringsAreQuotedSoThatTheyReadBackTheSame) {
  for (const std::string text : {"plain", "with \"quotes\" and \\ back", "tab\there", "\x01\x7f", "\xce\xb2 nm"}) {
    const std::string toml = "[pulse]\nfile = " + TomlString(text) + "\n";
    RunFileLayout layout;
    ASSERT_FALSE(ReadRunFileLayout(toml, "run.toml", layout)) << toml;
    // The decoded text is compared, not the written form, so the test leaves open which escape is
    // chosen.
    EXPECT_EQ(layout.sections.front().Find("file")->text, text);
  }
}

}  // namespace
