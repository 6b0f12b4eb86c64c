#pragma once
// The behaviour of a plot window's menu commands, mouse, timer and size
// handlers as plain functions on its model. Positions are client pixels.
// Each returns what the window must do next (see PlotReaction).
#include <functional>

#include "plotmodel/PlotModel.h"
#include "plotmodel/PlotReaction.h"

// Size change, with the new client width and height (also the 0 x 0 of a
// minimised window). The plot area keeps m_plotLeft free on both sides,
// m_plotTop above and m_plotTop + 25 below; the baseline offset scales with
// the height (0 when the old height was 0).
PlotReaction OnSize(PlotModel& model, int clientWidth, int clientHeight);

PlotReaction OnGrid(PlotModel& model);          // "Grid"
PlotReaction OnDisplayAngle(PlotModel& model);  // "Display Angle"

// "Animate" and the left double click; only the animated window animates.
// startTimer starts the window's 100 ms timer and says whether it could.
PlotReaction ToggleAnimation(PlotModel& model, const std::function<bool()>& startTimer);
// One tick of the animation timer: the next trace, stopping after the last.
PlotReaction OnTimer(PlotModel& model);

PlotReaction OnZoom(PlotModel& model);    // "Zoom": on, or off with the full view back
PlotReaction OnCursor(PlotModel& model);  // "Cursor": on (zoom suspended) or off (zoom back)

PlotReaction OnLButtonDown(PlotModel& model, int x, int y);
// leftHeld: the left button is down; moves without it change nothing.
PlotReaction OnMouseMove(PlotModel& model, int x, int y, bool leftHeld);
PlotReaction OnLButtonUp(PlotModel& model, int x, int y);
