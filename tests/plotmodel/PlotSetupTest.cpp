/*
 * Checks the step that turns raw result tables into a model ready for plotting. The tests build
 * synthetic results, let SetPlotData copy and scale them into a PlotModel, and compare both the
 * model's fields and the messages that come back as return values. Where window geometry or menus
 * matter, OnSize follows with the client area and InitialisePlotWindow comes last, the same order
 * OpenedModel uses to hand over a finished model.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "plotmodel/PlotCommands.h"
#include "plotmodel/PlotSetup.h"
#include "tests/plotmodel/PlotFixtures.h"

// The messages from Load are dropped here, so a result set that triggers a warning still yields a
// model. Load's defaults apply: time axis, a T0 of 1 and no memory limit.
PlotModel OpenedModel(const PlotResults& results, PlotKind kind) {
  PlotModel model;
  results.Load(model, kind);
  OnSize(model, 585, 465);
  InitialisePlotWindow(model);
  return model;
}

namespace {

// Compared as a whole message, so caption, icon and the \n\r order of the line breaks must match
// exactly.
const PlotMessage kEnergyWarning{
    "Energy has leaked out of the simulation window!\n\rThe numerical results should not be trusted.\n\r"
    "Increase the window size and repeat the simulation.",
    "Warning", MessageIcon::exclamation};
const PlotMessage kAllocationFailure{"Unable to allocate Memory", "Sorry", MessageIcon::error};

TEST(SetPlotData, CopiesTheResultsAndOpensOnTheWholeView) {
  const PlotResults results(64, 5);
  PlotModel model;
  model.m_zoomMode = true;  // left over from nothing: the set-up starts afresh
  EXPECT_TRUE(results.Load(model, plotAnimated).empty());
  ASSERT_TRUE(model.m_dataReady);
  EXPECT_FALSE(model.m_zoomMode);
  EXPECT_EQ(model.m_pointCount, 64);
  EXPECT_EQ(model.m_traceCount, 5);
  EXPECT_EQ(model.m_firstPoint, 0);
  EXPECT_EQ(model.m_endPoint, 64);
  EXPECT_EQ(model.m_firstTrace, 0);
  EXPECT_EQ(model.m_endTrace, 5);
  // Frames count from 0, so the last of 5 traces is frame 4.
  EXPECT_EQ(model.m_frame, 4);  // the animation opens on the output
  EXPECT_EQ(model.m_plotKind, plotAnimated);
  EXPECT_EQ(model.m_domain, domainTime);
  EXPECT_EQ(model.m_distances, results.distances);
  EXPECT_EQ(model.m_traces, results.rows);
  EXPECT_EQ(std::make_tuple(model.m_plotLeft, model.m_plotTop, model.m_plotWidth, model.m_plotHeight),
            std::make_tuple(50, 20, 485, 400));
  EXPECT_EQ(model.m_theta, 43.0);
  EXPECT_EQ(model.m_phi, 54.0);
}

TEST(SetPlotData, PeakIsOfAllTracesAndRangeOfInputAndOutputOnly) {
  PlotResults results(32, 4);
  // The samples are overwritten in place, which leaves the row pointers valid; replacing or
  // resizing a row would need Repoint() before Load.
  results.rows[1][16] = 7.0;   // a middle trace holds the largest sample...
  results.rows[2][3] = -0.25;  // ...and the smallest
  results.rows[3][20] = -0.125;
  PlotModel model;
  results.Load(model, plotInputOutput);
  EXPECT_EQ(model.m_peakIntensity, 7.0 * 1.05);
  double largest = 0.0;
  for (int k : {0, 3}) largest = std::max(largest, *std::max_element(results.rows[k].begin(), results.rows[k].end()));
  // The input peaks at exactly 1 and the output at 1/1.3, so the upper limit is 1.05 although
  // trace 1 reaches 7. The lower limit gets no such 5 per cent margin.
  EXPECT_EQ(model.m_yMax, largest * 1.05);
  EXPECT_EQ(model.m_yMin, -0.125);
  EXPECT_EQ(model.m_baselineOffset, 0);
  EXPECT_EQ(model.m_lastBaselineOffset, 0);
}

TEST(SetPlotData, AbscissaInUnitsOfThePulseWidth) {
  // Sixteen samples over +-8 give a time step of 1, so with a T0 of 2 the scaled axis runs from -4
  // to 3.5.
  const PlotResults results(16, 2, 8.0);
  const double t0 = 2.0;
  PlotModel time, frequency;
  results.Load(time, plotInputOutput, domainTime, t0);
  results.Load(frequency, plotInputOutput, domainFrequency, t0);
  for (int j = 0; j < results.n; ++j) {
    EXPECT_DOUBLE_EQ(time.m_xAxis[j], results.timeAxis[j] / t0);
    // angular frequency to cycles (2 pi with the program's pi, 3.1415926), times T0
    EXPECT_NEAR(frequency.m_xAxis[j], results.frequencyAxis[j] / (2 * 3.1415926) * t0, 1e-15);
  }
  EXPECT_EQ(time.m_xAxis[8], 0.0);  // the centre of the window is t = 0
  // one step of the frequency grid is 1/(2 x timeScale) cycles per time unit,
  // up to the two truncations of pi (1.7e-8 apart)
  EXPECT_NEAR(frequency.m_xAxis[9] - frequency.m_xAxis[8], t0 / (2 * 8.0), 1e-8);
}

// The first and last output samples are added and compared with 0.02 times the output peak. The
// comparison is strict: 1 + 1 = 2 passes, and the next double above 1 at both ends is enough to
// warn.
TEST(SetPlotData, EnergyCheckWarnsOnlyAboveTwoPercentOfTheOutputPeak) {
  struct Case {
    double edge;  // each of the output's first and last samples
    bool warns;
  };
  // The output peak is 100 and 0.02 x 100 is exactly 2, so edges of 1 tie.
  for (const Case& c : {Case{1.0, false}, Case{std::nextafter(1.0, 2.0), true}, Case{0.0, false}}) {
    PlotResults results(16, 3);
    auto& output = results.rows.back();
    std::fill(output.begin(), output.end(), 0.0);
    output[8] = 100.0;
    output.front() = output.back() = c.edge;
    PlotModel model;
    const auto messages = results.Load(model, plotWaterfall);
    // The warning does not stop the load; the model is usable either way.
    EXPECT_TRUE(model.m_dataReady);
    if (c.warns) {
      EXPECT_EQ(messages, std::vector<PlotMessage>{kEnergyWarning}) << c.edge;
    } else {
      EXPECT_TRUE(messages.empty()) << c.edge;
    }
  }
}

TEST(SetPlotData, PulseInsideTheWindowDoesNotWarnAndClippedOneDoes) {
  PlotModel model;
  // At 20 time units the output, 1.3 wide, has dropped to the order of 1e-13 of its peak, far
  // below the 2 per cent limit.
  EXPECT_TRUE(PlotResults(256, 4, 20.0).Load(model, plotInputOutput).empty());
  // a window of +-1.5 T0 cuts the sech^2 pulse off at 20 % of its peak
  EXPECT_EQ(PlotResults(256, 4, 1.5).Load(model, plotInputOutput).size(), 1u);
}

TEST(SetPlotData, AllZeroTracesGiveAZeroScaleAndNoWarning) {
  PlotResults results(8, 3);
  for (auto& row : results.rows) std::fill(row.begin(), row.end(), 0.0);
  PlotModel model;
  // The edge sum 0 is not greater than 0.02 x 0, so the strict comparison keeps an empty field
  // quiet.
  EXPECT_TRUE(results.Load(model, plotSurface).empty());
  // Zero is a legal scale after a successful load, so code that divides by the peak or by the
  // range has to allow for it.
  EXPECT_EQ(model.m_peakIntensity, 0.0);
  EXPECT_EQ(model.m_yMax, 0.0);
  EXPECT_EQ(model.m_yMin, 0.0);
}

TEST(SetPlotData, AllocationFailureAtAnyStepKeepsNoCopy) {
  const PlotResults results(32, 4);
  // These sizes add up the requests that count against the budget: 32 bytes of distances, 256 for
  // the axis, the table of row vectors, then 256 for each of the four rows.
  const std::size_t distances = 4 * sizeof(double), axis = 32 * sizeof(double);
  const std::size_t table = 4 * sizeof(std::vector<double>), row = 32 * sizeof(double);
  const std::size_t everything = distances + axis + table + 4 * row;
  // Partial sums of that total, so the copy runs out at different stages; the last one is a single
  // byte short.
  for (std::size_t budget : {std::size_t{0}, distances, distances + axis, distances + axis + table + 3 * row,
                             everything - 1}) {
    PlotModel model;
    EXPECT_EQ(results.Load(model, plotInputOutput, domainTime, 1.0, budget),
              std::vector<PlotMessage>{kAllocationFailure})
        << budget;
    EXPECT_FALSE(model.m_dataReady);
    // A failure late in the copy must also release what was already copied, or a half-filled model
    // would remain.
    EXPECT_TRUE(model.m_traces.empty() && model.m_xAxis.empty() && model.m_distances.empty());
    // the commands stay safe on a model without copies
    OnZoom(model);
    // The second call starts from whatever state the first one left.
    OnZoom(model);
  }
  PlotModel model;
  // A budget equal to the total is enough, so the limit is inclusive.
  EXPECT_TRUE(results.Load(model, plotInputOutput, domainTime, 1.0, everything).empty());
  EXPECT_TRUE(model.m_dataReady);
}

TEST(SetPlotData, CountsBelowOneCopyNothing) {
  const PlotResults results(8, 2);
  PlotModel model;
  // Called directly because Load takes its counts from the result set. The pointers are valid, so
  // the point count of 0 alone decides, and it is refused without a message.
  EXPECT_TRUE(SetPlotData(model, 0, 2, results.timeAxis.data(), results.distances.data(), results.rowPointers.data(),
                          1.0, domainTime, plotInputOutput)
                  .empty());
  EXPECT_FALSE(model.m_dataReady);
}

TEST(InitialisePlotWindow, EachKindOpensWithItsMenuAndGeometry) {
  using enum MenuAction;
  // Menu changes are compared as a sequence, so their order counts as well as their content.
  const std::vector<MenuChange> animateGrayed{{res::kCommandAnimate, gray}};
  struct Case {
    PlotKind kind;
    std::vector<MenuChange> menu;
    int left, width;
    bool grid;
  };
  const Case cases[] = {
      {plotInputOutput, animateGrayed, 50, 485, false},
      {plotSurface, animateGrayed, 50, 485, false},
      {plotAnimated, {}, 50, 485, false},
      {plotWaterfall,
       {{res::kCommandAnimate, gray}, {res::kCommandDisplayAngle, enable}, {res::kCommandCursor, gray}, {res::kCommandGrid, check}},
       60, 465, true},
  };
  for (const Case& c : cases) {
    PlotModel model;
    // The result set is a temporary that is gone after this statement, so everything below works
    // on the model's own copies.
    PlotResults(8, 2).Load(model, c.kind);
    OnSize(model, 585, 465);
    EXPECT_EQ(InitialisePlotWindow(model).menu, c.menu) << c.kind;
    // On the 585 wide client area the usual plot leaves 50 pixels on either side; the waterfall
    // leaves 60, hence 585 - 2 x 60 = 465.
    EXPECT_EQ(model.m_plotLeft, c.left);
    EXPECT_EQ(model.m_plotWidth, c.width);
    EXPECT_EQ(model.m_plotHeight, 400);
    EXPECT_EQ(model.m_showGrid, c.grid);
  }
}

}  // namespace
