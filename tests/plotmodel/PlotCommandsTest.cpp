#include <gtest/gtest.h>

#include <cmath>

#include "plotmodel/PlotCommands.h"
#include "plotmodel/PlotSetup.h"
#include "tests/plotmodel/PlotFixtures.h"

namespace {

using enum MenuAction;

const std::string kTooFewPoints =
    "Plots must contain more than two points.\n\rYou requested a finer resolution than possible.\n\r"
    "Defaulting to last size.";
const std::string kTooFewTraces =
    "Surface plots must contain more than two traces.\n\rYou requested a finer resolution than possible.\n\r"
    "Defaulting to last size.";

// A left-button drag in client pixels, as the window forwards it.
PlotReaction Drag(PlotModel& model, int x0, int y0, int x1, int y1) {
  OnLButtonDown(model, x0, y0);
  OnMouseMove(model, x1, y1, true);
  return OnLButtonUp(model, x1, y1);
}

// ---- animation -------------------------------------------------------------

struct FakeTimer {
  bool available = true;
  int starts = 0;
  std::function<bool()> Start() {
    return [this] {
      ++starts;
      return available;
    };
  }
};

TEST(Animation, PlaysEveryTraceFromTheStartAndStopsOnTheOutput) {
  PlotModel model = OpenedModel(PlotResults(8, 4), plotAnimated);
  FakeTimer timer;
  const PlotReaction start = ToggleAnimation(model, timer.Start());
  EXPECT_EQ(start.timer, TimerChange::started);
  EXPECT_EQ(start.repaint, Repaint::none);
  EXPECT_TRUE(start.menu.empty());
  EXPECT_TRUE(model.m_animating);
  EXPECT_EQ(model.m_frame, 0);  // opened on the output, so a start begins again
  std::vector<int> shown;
  for (int tick = 0; tick < 4; ++tick) {
    const PlotReaction r = OnTimer(model);
    EXPECT_EQ(r.repaint, Repaint::withoutErasing);
    shown.push_back(model.m_frame);
    EXPECT_EQ(r.timer, tick == 3 ? TimerChange::stop : TimerChange::none);
  }
  EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 3}));
  EXPECT_FALSE(model.m_animating);
  // finished: the next start is from the first trace again
  ToggleAnimation(model, timer.Start());
  EXPECT_EQ(model.m_frame, 0);
  EXPECT_EQ(timer.starts, 2);
}

TEST(Animation, PauseKeepsTheFrameAndResumeGoesOnFromIt) {
  PlotModel model = OpenedModel(PlotResults(8, 6), plotAnimated);
  FakeTimer timer;
  ToggleAnimation(model, timer.Start());
  OnTimer(model);
  OnTimer(model);
  const PlotReaction pause = ToggleAnimation(model, timer.Start());  // a double click does the same
  EXPECT_EQ(pause.timer, TimerChange::stop);
  EXPECT_FALSE(model.m_animating);
  EXPECT_EQ(model.m_frame, 2);
  ToggleAnimation(model, timer.Start());
  EXPECT_TRUE(model.m_animating);
  EXPECT_EQ(model.m_frame, 2);
  EXPECT_EQ(timer.starts, 2);
}

TEST(Animation, OneTraceStopsOnTheFirstTick) {
  PlotModel model = OpenedModel(PlotResults(8, 1), plotAnimated);
  FakeTimer timer;
  ToggleAnimation(model, timer.Start());
  EXPECT_EQ(model.m_frame, 0);
  EXPECT_EQ(OnTimer(model).timer, TimerChange::stop);
  EXPECT_EQ(model.m_frame, 0);
  EXPECT_FALSE(model.m_animating);
}

TEST(Animation, TimerRefusedLeavesItStoppedWithTheMessage) {
  PlotModel model = OpenedModel(PlotResults(8, 4), plotAnimated);
  FakeTimer timer{.available = false};
  const PlotReaction r = ToggleAnimation(model, timer.Start());
  EXPECT_FALSE(model.m_animating);
  EXPECT_EQ(r.timer, TimerChange::none);
  EXPECT_EQ(r.messages, (std::vector<PlotMessage>{{"Unable to animate data.\n\rTo many timers are currently running "
                                                   "in windows.",
                                                   "Error", MessageIcon::error}}));
}

TEST(Animation, OnlyTheAnimatedWindowAnimates) {
  for (PlotKind kind : {plotInputOutput, plotWaterfall, plotSurface}) {
    PlotModel model = OpenedModel(PlotResults(8, 4), kind);
    FakeTimer timer;
    const PlotReaction r = ToggleAnimation(model, timer.Start());
    EXPECT_EQ(timer.starts, 0);
    EXPECT_FALSE(model.m_animating);
    EXPECT_EQ(r.timer, TimerChange::none);
    EXPECT_EQ(model.m_frame, 3);
  }
}

// ---- grid, angle text, resizing ---------------------------------------------

TEST(DisplayOptions, GridErasesAndAngleTextDoesNotAndNeitherTouchesTheModes) {
  PlotModel model = OpenedModel(PlotResults(8, 4), plotWaterfall);
  OnZoom(model);
  PlotReaction grid = OnGrid(model);
  EXPECT_FALSE(model.m_showGrid);  // the waterfall opens with its grid on
  EXPECT_EQ(grid.menu, (std::vector<MenuChange>{{res::kCommandGrid, uncheck}}));
  EXPECT_EQ(grid.repaint, Repaint::withErasing);
  PlotReaction angles = OnDisplayAngle(model);
  EXPECT_TRUE(model.m_showAngles);
  EXPECT_EQ(angles.menu, (std::vector<MenuChange>{{res::kCommandDisplayAngle, check}}));
  EXPECT_EQ(angles.repaint, Repaint::withoutErasing);
  EXPECT_TRUE(model.m_zoomMode);
}

TEST(Resize, PlotAreaFollowsTheClientAndTheBaselineScalesWithTheHeight) {
  PlotModel model = OpenedModel(PlotResults(8, 4), plotInputOutput);
  model.m_baselineOffset = 37;
  model.m_lastBaselineOffset = 37;
  const PlotReaction r = OnSize(model, 800, 265);  // half the plot height
  EXPECT_EQ(r.repaint, Repaint::withErasing);
  EXPECT_EQ(model.m_plotWidth, 700);
  EXPECT_EQ(model.m_plotHeight, 200);
  EXPECT_EQ(model.m_baselineOffset, 18);
  EXPECT_EQ(model.m_lastBaselineOffset, 37);  // the next rectangle starts from the last zoom
}

TEST(Resize, MinimiseAndRestoreLosesToTruncation) {
  PlotModel model = OpenedModel(PlotResults(8, 4), plotInputOutput);
  model.m_baselineOffset = 10;
  OnSize(model, 0, 0);
  EXPECT_EQ(model.m_plotWidth, -100);
  EXPECT_EQ(model.m_plotHeight, -65);
  EXPECT_EQ(model.m_baselineOffset, -1);  // 10 x -65 / 400
  OnSize(model, 585, 465);
  EXPECT_EQ(model.m_baselineOffset, 6);  // -1 x 400 / -65
}

TEST(Resize, ZeroOldHeightGivesNoBaselineOffset) {
  PlotModel model = OpenedModel(PlotResults(8, 4), plotInputOutput);
  OnSize(model, 585, 65);
  EXPECT_EQ(model.m_plotHeight, 0);
  model.m_baselineOffset = 12;
  OnSize(model, 585, 465);
  EXPECT_EQ(model.m_baselineOffset, 0);
  EXPECT_EQ(model.m_plotHeight, 400);
}

TEST(Resize, WaterfallKeepsItsWidthUntilTheFirstResize) {
  PlotModel model = OpenedModel(PlotResults(8, 4), plotWaterfall);
  EXPECT_EQ(model.m_plotWidth, 465);
  OnSize(model, 700, 465);
  EXPECT_EQ(model.m_plotWidth, 580);  // cx - 2 x 60
  EXPECT_EQ(model.m_plotLeft, 60);
}

// ---- zoom ------------------------------------------------------------------

TEST(Zoom, FullWidthRectangleDropsTheLastSample) {
  PlotModel model = OpenedModel(PlotResults(64, 4), plotInputOutput);
  OnZoom(model);
  Drag(model, 50, 20, 535, 420);
  EXPECT_EQ(model.m_firstPoint, 0);
  EXPECT_EQ(model.m_endPoint, 63);
  Drag(model, 50, 20, 535, 420);
  EXPECT_EQ(model.m_endPoint, 62);  // each one narrows the current view
  EXPECT_TRUE(model.m_zoomMode);   // stays on in the input/output window
  EXPECT_FALSE(model.m_dragging);
}

TEST(Zoom, ClickWithoutDragKeepsTheSamplesAndSaysWhy) {
  struct Case {
    PlotKind kind;
    std::vector<std::string> texts;
  };
  for (const Case& c : {Case{plotInputOutput, {kTooFewPoints}}, Case{plotSurface, {kTooFewPoints, kTooFewTraces}}}) {
    PlotModel model = OpenedModel(PlotResults(64, 8), c.kind);
    OnZoom(model);
    const PlotReaction r = Drag(model, 200, 150, 200, 150);
    std::vector<std::string> texts;
    for (const PlotMessage& m : r.messages) {
      texts.push_back(m.text);
      EXPECT_EQ(m.caption, "Error");
      EXPECT_EQ(m.icon, MessageIcon::exclamation);
    }
    EXPECT_EQ(texts, c.texts) << c.kind;
    EXPECT_EQ(model.m_firstPoint, 0);
    EXPECT_EQ(model.m_endPoint, 64);
    EXPECT_EQ(model.m_yMin, model.m_yMax);  // the intensity change still applies
    EXPECT_EQ(model.m_baselineOffset, 0);
    EXPECT_EQ(r.repaint, Repaint::withErasing);
    if (c.kind == plotSurface) {
      EXPECT_EQ(std::make_pair(model.m_firstTrace, model.m_endTrace), std::make_pair(0, 8));
    }
  }
}

TEST(Zoom, RectangleOneSampleWideIsAccepted) {
  PlotModel model = OpenedModel(PlotResults(8, 4), plotInputOutput);
  OnZoom(model);
  const PlotReaction r = Drag(model, 50, 20, 50 + 70, 420);  // 70/485 of 7 samples
  EXPECT_TRUE(r.messages.empty());
  EXPECT_EQ(model.m_endPoint - model.m_firstPoint, 1);
}

TEST(Zoom, ReversedRectanglesGiveTheSameRanges) {
  const PlotResults results(128, 16);
  PlotModel forward = OpenedModel(results, plotSurface), backward = OpenedModel(results, plotSurface);
  OnZoom(forward);
  OnZoom(backward);
  Drag(forward, 100, 60, 400, 300);
  Drag(backward, 400, 300, 100, 60);
  EXPECT_EQ(forward.m_firstPoint, backward.m_firstPoint);
  EXPECT_EQ(forward.m_endPoint, backward.m_endPoint);
  EXPECT_EQ(forward.m_firstTrace, backward.m_firstTrace);
  EXPECT_EQ(forward.m_endTrace, backward.m_endTrace);
  EXPECT_EQ(forward.m_yMin, backward.m_yMin);
  EXPECT_EQ(forward.m_yMax, backward.m_yMax);
  // the baseline comes from the release row
  EXPECT_NE(forward.m_baselineOffset, backward.m_baselineOffset);
  // samples from pixels: 50/485 and 350/485 of the 127 steps of the view
  EXPECT_EQ(forward.m_firstPoint, 13);
  EXPECT_EQ(forward.m_endPoint, 91);
  // the top of the rectangle is the first row, the trace farthest along
  EXPECT_EQ(forward.m_firstTrace, 1);
  EXPECT_EQ(forward.m_endTrace, 10);
}

TEST(Zoom, PressOutsideThePlotAreaAnchorsAtItsLeftOrTopEdge) {
  PlotModel model = OpenedModel(PlotResults(64, 8), plotSurface);
  OnZoom(model);
  OnLButtonDown(model, 10, 300);
  EXPECT_EQ(model.m_anchorX, 0);
  EXPECT_EQ(model.m_anchorY, 280);
  OnLButtonDown(model, 560, 440);  // right of and below the area: still 0, not the nearest edge
  EXPECT_EQ(model.m_anchorX, 0);
  EXPECT_EQ(model.m_anchorY, 0);
  EXPECT_TRUE(model.m_dragging);
}

TEST(Zoom, ZeroLineLiesWhereTheNewRangeSaysIt) {
  // Before a zoom zero intensity is the bottom border. After a rectangle the
  // profile's zero line sits D pixels below the new bottom, and the labels
  // run linearly from Ymin to Ymax over H pixels: both agree when
  // D = H Ymin / (Ymax - Ymin).
  PlotResults results(256, 4, 12.0);
  for (auto& row : results.rows) row[0] = 0.0;  // yMin of exactly 0
  PlotModel model = OpenedModel(results, plotInputOutput);
  ASSERT_EQ(model.m_yMin, 0.0);
  OnZoom(model);
  Drag(model, 150, 120, 300, 320);
  const double expected = model.m_plotHeight * model.m_yMin / (model.m_yMax - model.m_yMin);
  EXPECT_NEAR(model.m_baselineOffset, expected, 1.0);
  EXPECT_EQ(model.m_lastBaselineOffset, model.m_baselineOffset);
  // a second rectangle starts from the first one's offset
  const int first = model.m_baselineOffset;
  const double yMin1 = model.m_yMin, yMax1 = model.m_yMax;
  Drag(model, 150, 20, 300, 220);
  EXPECT_NEAR(model.m_baselineOffset, (first + 200.0) * (yMax1 - yMin1) / (model.m_yMax - model.m_yMin), 1.0);
}

TEST(Zoom, BaselineComesFromTheReleaseRowOutsideThePlotAreaToo) {
  // The release row is taken as it is, while the pointer that sets the range
  // is held to the plot area; a zero line that would lie above the bottom
  // border gives no offset.
  struct Case {
    int pressY, releaseY;
    int offset;
  };
  const Case cases[] = {
      {200, 5, 922},  // above the area: range 0.45 of the old one, (20 + 400 - 5) / 0.45
      {100, 440, 0},  // below it: 20 + 400 - 440 is negative
  };
  for (const Case& c : cases) {
    PlotModel model = OpenedModel(PlotResults(64, 8), plotInputOutput);
    OnZoom(model);
    Drag(model, 100, c.pressY, 300, c.releaseY);
    EXPECT_EQ(model.m_baselineOffset, c.offset) << c.releaseY;
    EXPECT_EQ(model.m_lastBaselineOffset, c.offset) << c.releaseY;
  }
}

TEST(Zoom, OffRestoresTheWholeView) {
  PlotModel model = OpenedModel(PlotResults(64, 8), plotInputOutput);
  const double yMin = model.m_yMin, yMax = model.m_yMax;
  OnZoom(model);
  Drag(model, 100, 60, 400, 300);
  ASSERT_NE(model.m_baselineOffset, 0);
  const PlotReaction off = OnZoom(model);
  EXPECT_EQ(off.menu, (std::vector<MenuChange>{{res::kCommandZoom, uncheck}}));
  EXPECT_EQ(off.repaint, Repaint::withErasing);
  EXPECT_FALSE(model.m_zoomMode);
  EXPECT_EQ(std::make_pair(model.m_firstPoint, model.m_endPoint), std::make_pair(0, 64));
  EXPECT_EQ(std::make_pair(model.m_firstTrace, model.m_endTrace), std::make_pair(0, 8));
  EXPECT_EQ(model.m_yMin, yMin);
  EXPECT_EQ(model.m_yMax, yMax);
  EXPECT_EQ(model.m_baselineOffset, 0);
}

TEST(Zoom, WaterfallAndAnimatedZoomOneRectangleInTheSamplesOnly) {
  for (PlotKind kind : {plotWaterfall, plotAnimated}) {
    PlotModel model = OpenedModel(PlotResults(64, 8), kind);
    const PlotReaction on = OnZoom(model);
    EXPECT_EQ(on.menu, (std::vector<MenuChange>{{res::kCommandZoom, check}}));
    if (kind == plotWaterfall) {
      EXPECT_EQ(std::make_pair(model.m_theta, model.m_phi), std::make_pair(0.0, 0.0));
      EXPECT_EQ(on.repaint, Repaint::withoutErasing);
    }
    OnLButtonDown(model, 200, 200);
    EXPECT_EQ(model.m_anchorY, 0);
    const PlotReaction move = OnMouseMove(model, 300, 100, true);
    EXPECT_EQ(model.m_pointerY, 399);  // the band spans the full height
    EXPECT_TRUE(move.crossHair);
    const PlotReaction up = OnLButtonUp(model, 300, 100);
    EXPECT_FALSE(model.m_zoomMode);
    EXPECT_EQ(up.menu, (std::vector<MenuChange>{{res::kCommandZoom, uncheck}}));
    EXPECT_LT(model.m_endPoint, 64);
    if (kind == plotWaterfall) {
      EXPECT_EQ(model.m_theta, 0.0);  // flat until the next drag turns it
    }
  }
}

// ---- tracking and view angles -------------------------------------------------

TEST(Tracking, PointerIsPinnedInsideThePlotArea) {
  PlotModel model = OpenedModel(PlotResults(64, 8), plotInputOutput);
  EXPECT_EQ(OnMouseMove(model, 100, 100, true).repaint, Repaint::none);  // no mode: nothing tracks
  OnCursor(model);
  struct Case {
    int x, y, pointerX, pointerY;
  };
  for (const Case& c : {Case{10, 5, 0, 0}, Case{600, 450, 484, 399}, Case{535, 420, 485, 400}, Case{60, 30, 10, 10}}) {
    const PlotReaction r = OnMouseMove(model, c.x, c.y, true);
    EXPECT_EQ(std::make_pair(model.m_pointerX, model.m_pointerY), std::make_pair(c.pointerX, c.pointerY))
        << c.x << "," << c.y;
    EXPECT_TRUE(r.crossHair);
    EXPECT_EQ(r.repaint, Repaint::withoutErasing);
  }
  model.m_pointerX = 7;
  OnMouseMove(model, 300, 300, false);  // without the left button nothing moves
  EXPECT_EQ(model.m_pointerX, 7);
}

TEST(ViewAngles, DragTurnsTheWaterfallWithinZeroToNinety) {
  PlotModel model = OpenedModel(PlotResults(64, 8), plotWaterfall);
  const int left = 60, top = 20, w = 465, h = 400;
  struct Case {
    int x, y;
    double theta, phi;
  };
  const Case cases[] = {
      {left + w / 2, top + h / 2, 90.0, 90.0},  // centre
      {left, top, 90.0, 90.0},                  // top left
      {left + w, top + h, 0.0, 0.0},            // bottom right
      {left - 5, top + h / 2, 0.0, 90.0},       // left of the area
      {left + w / 2, top + h + 5, 90.0, 0.0},   // below it
  };
  for (const Case& c : cases) {
    const PlotReaction r = OnMouseMove(model, c.x, c.y, true);
    EXPECT_EQ(model.m_theta, c.theta) << c.x << "," << c.y;
    EXPECT_EQ(model.m_phi, c.phi) << c.x << "," << c.y;
    EXPECT_EQ(r.repaint, Repaint::withoutErasing);
    EXPECT_FALSE(r.crossHair);
  }
  // three quarters across: acos(1/2) = 60 degrees, in the program's degrees
  OnMouseMove(model, left + 232 + 116, top + 200 + 100, true);
  EXPECT_NEAR(model.m_theta, 60.0, 1e-5);
  EXPECT_NEAR(model.m_phi, 60.0, 1e-5);
  for (PlotKind kind : {plotInputOutput, plotSurface, plotAnimated}) {
    PlotModel other = OpenedModel(PlotResults(8, 4), kind);
    OnMouseMove(other, 300, 300, true);
    EXPECT_EQ(other.m_theta, 43.0);
  }
}

// ---- cursor ----------------------------------------------------------------

TEST(Cursor, SuspendsZoomAndBringsItBack) {
  PlotModel model = OpenedModel(PlotResults(64, 8), plotInputOutput);
  OnZoom(model);
  const PlotReaction on = OnCursor(model);
  EXPECT_EQ(on.menu, (std::vector<MenuChange>{{res::kCommandZoom, gray}, {res::kCommandCursor, check}}));
  EXPECT_EQ(on.repaint, Repaint::none);
  EXPECT_TRUE(model.m_cursorMode);
  EXPECT_FALSE(model.m_zoomMode);
  // a drag moves the read-out and does not zoom
  const PlotReaction up = Drag(model, 100, 100, 300, 300);
  EXPECT_EQ(std::make_pair(model.m_pointerX, model.m_pointerY), std::make_pair(250, 280));
  EXPECT_EQ(model.m_endPoint, 64);
  EXPECT_FALSE(model.m_dragging);
  EXPECT_EQ(up.repaint, Repaint::none);
  const PlotReaction off = OnCursor(model);
  EXPECT_EQ(off.menu, (std::vector<MenuChange>{{res::kCommandCursor, uncheck}, {res::kCommandZoom, enable}}));
  EXPECT_TRUE(model.m_zoomMode);
  EXPECT_FALSE(model.m_cursorMode);

  OnZoom(model);  // zoom off, then cursor on and off: zoom stays off
  OnCursor(model);
  OnCursor(model);
  EXPECT_FALSE(model.m_zoomMode);
}

TEST(Cursor, AnimatedWindowKeepsTheZoomMarkWhileTheCursorIsOn) {
  PlotModel model = OpenedModel(PlotResults(64, 8), plotAnimated);
  OnZoom(model);
  OnCursor(model);
  const PlotReaction up = Drag(model, 100, 100, 300, 300);
  EXPECT_TRUE(up.menu.empty());
  EXPECT_EQ(model.m_pointerY, 280);  // in cursor mode the pointer follows in height
  OnCursor(model);
  EXPECT_TRUE(model.m_zoomMode);
}

}  // namespace
