// --set SECTION.KEY=VALUE in a run file's text: the value replaced where it
// stands (a multi-line array too, the comments kept), or added.
#include <gtest/gtest.h>

#include <string>

#include "run/RunFileSettings.h"

namespace {

TEST(RunFileSettings, ReplacesTheValueInPlaceAndKeepsTheRestOfTheText) {
  std::string text =
      "# a fibre\n[fibre]\nbetas_psk_per_km = [\n  -11.83,  # beta2\n  8.1e-2,\n]\n"
      "length_m = 0.15   # fifteen centimetres\n[pulse]\n\"shape\" = 'sech'\n";
  ASSERT_FALSE(ApplyRunFileSettings(text, {"fibre.betas_psk_per_km=[-20]", "fibre.length_m=0.3",
                                           "pulse.shape=gaussian", "grid.samples=1024", "pulse.t0_fs = 50"}));
  EXPECT_EQ(text,
            "# a fibre\n[fibre]\nbetas_psk_per_km = [-20]\n"
            "length_m = 0.3   # fifteen centimetres\n[pulse]\nt0_fs = 50\n\"shape\" = \"gaussian\"\n"
            "\n[grid]\nsamples = 1024\n");
  // A string with a quote in it stays one string.
  ASSERT_FALSE(ApplyRunFileSettings(text, {"fibre.name=core \"A\""}));
  EXPECT_NE(text.find("name = \"core \\\"A\\\"\""), std::string::npos) << text;
}

}  // namespace
