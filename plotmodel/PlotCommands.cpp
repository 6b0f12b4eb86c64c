#include "plotmodel/PlotCommands.h"

#include <cmath>
#include <limits>
#include <utility>

#include "plotmodel/PlotSetup.h"

namespace {

// 180 / 3.1415926: degrees from radians with the program's truncated pi.
constexpr double kDegreesPerRadian = 57.295780490442965;

const char* const kTimerFailureText = "Unable to animate data.\n\rTo many timers are currently running in windows.";
const char* const kTooFewPointsText =
    "Plots must contain more than two points.\n\r"
    "You requested a finer resolution than possible.\n\r"
    "Defaulting to last size.";
const char* const kTooFewTracesText =
    "Surface plots must contain more than two traces.\n\r"
    "You requested a finer resolution than possible.\n\r"
    "Defaulting to last size.";

// Drops the fraction (towards zero). A value without a number gives 0 and one
// beyond the range of int is pinned to it, where a plain conversion would be
// undefined.
int TruncateToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (value <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

// Zoom in these kinds acts on the samples only and lasts for one rectangle.
bool ZoomsSamplesOnly(const PlotModel& model) {
  return model.m_plotKind == plotWaterfall || (model.m_plotKind == plotAnimated && !model.m_cursorMode);
}
bool ZoomLastsOneRectangle(const PlotModel& model) {
  return model.m_plotKind == plotWaterfall || model.m_plotKind == plotAnimated;
}

MenuChange Mark(int command, bool checked) { return {command, checked ? MenuAction::check : MenuAction::uncheck}; }

// An angle from a pointer offset against half the plot area; outside -1 .. 1
// acos has no value, which the callers' limits turn into 0.
double ViewAngle(int offset, int half) {
  return std::acos(static_cast<double>(offset) / static_cast<double>(half)) * kDegreesPerRadian;
}

}  // namespace

PlotReaction OnSize(PlotModel& model, int clientWidth, int clientHeight) {
  const int oldHeight = model.m_plotHeight;
  model.m_plotWidth = clientWidth - 2 * model.m_plotLeft;
  model.m_plotHeight = clientHeight - 2 * model.m_plotTop - 25;
  // The integer product, divided in floating point; a 64-bit product cannot
  // overflow where an int one could.
  const long long product = static_cast<long long>(model.m_baselineOffset) * model.m_plotHeight;
  model.m_baselineOffset = oldHeight == 0 ? 0 : TruncateToInt(static_cast<double>(product) / oldHeight);
  PlotReaction reaction;
  reaction.repaint = Repaint::withErasing;
  return reaction;
}

PlotReaction OnGrid(PlotModel& model) {
  model.m_showGrid = !model.m_showGrid;
  PlotReaction reaction;
  reaction.menu.push_back(Mark(res::kCommandGrid, model.m_showGrid));
  reaction.repaint = Repaint::withErasing;
  return reaction;
}

PlotReaction OnDisplayAngle(PlotModel& model) {
  model.m_showAngles = !model.m_showAngles;
  PlotReaction reaction;
  reaction.menu.push_back(Mark(res::kCommandDisplayAngle, model.m_showAngles));
  reaction.repaint = Repaint::withoutErasing;
  return reaction;
}

PlotReaction ToggleAnimation(PlotModel& model, const std::function<bool()>& startTimer) {
  PlotReaction reaction;
  if (model.m_plotKind != plotAnimated) return reaction;
  if (model.m_animating) {
    // pause on the frame reached
    model.m_animating = false;
    reaction.timer = TimerChange::stop;
    return reaction;
  }
  if (model.m_frame == model.m_traceCount - 1) model.m_frame = 0;  // finished: start over
  if (startTimer && startTimer()) {
    model.m_animating = true;
    reaction.timer = TimerChange::started;
  } else {
    reaction.messages.push_back({kTimerFailureText, "Error", MessageIcon::error});
  }
  return reaction;
}

PlotReaction OnTimer(PlotModel& model) {
  PlotReaction reaction;
  reaction.repaint = Repaint::withoutErasing;  // carried out after the advance below
  ++model.m_frame;
  if (model.m_frame > model.m_traceCount - 1) {
    model.m_animating = false;
    model.m_frame = model.m_traceCount - 1;
    reaction.timer = TimerChange::stop;
  }
  return reaction;
}

PlotReaction OnZoom(PlotModel& model) {
  PlotReaction reaction;
  if (model.m_zoomMode) {
    model.m_zoomMode = false;
    reaction.menu.push_back(Mark(res::kCommandZoom, false));
    model.m_firstPoint = 0;
    model.m_firstTrace = 0;
    model.m_endPoint = model.m_pointCount;
    model.m_endTrace = model.m_traceCount;
    ResetIntensityRange(model);
    model.m_baselineOffset = 0;
    reaction.repaint = Repaint::withErasing;
    return reaction;
  }
  model.m_zoomMode = true;
  model.m_lastBaselineOffset = 0;
  if (model.m_plotKind == plotWaterfall) {
    // seen flat while a range is picked
    model.m_theta = 0.0;
    model.m_phi = 0.0;
    reaction.repaint = Repaint::withoutErasing;
  }
  reaction.menu.push_back(Mark(res::kCommandZoom, true));
  return reaction;
}

PlotReaction OnCursor(PlotModel& model) {
  PlotReaction reaction;
  if (model.m_cursorMode) {
    model.m_cursorMode = false;
    reaction.menu.push_back(Mark(res::kCommandCursor, false));
    reaction.menu.push_back({res::kCommandZoom, MenuAction::enable});
    if (model.m_zoomBeforeCursor) model.m_zoomMode = true;
    return reaction;
  }
  // Zoom keeps its check mark while grayed: it is the mode that comes back.
  model.m_cursorMode = true;
  model.m_zoomBeforeCursor = model.m_zoomMode;
  model.m_zoomMode = false;
  reaction.menu.push_back({res::kCommandZoom, MenuAction::gray});
  reaction.menu.push_back(Mark(res::kCommandCursor, true));
  return reaction;
}

PlotReaction OnLButtonDown(PlotModel& model, int x, int y) {
  if (!model.m_zoomMode) return {};
  model.m_dragging = true;
  // A press outside the plot area anchors at its left or top edge.
  model.m_anchorX = x - model.m_plotLeft;
  if (model.m_anchorX < 0 || model.m_anchorX > model.m_plotWidth) model.m_anchorX = 0;
  model.m_anchorY = y - model.m_plotTop;
  if (model.m_anchorY < 0 || model.m_anchorY > model.m_plotHeight) model.m_anchorY = 0;
  if (ZoomsSamplesOnly(model)) model.m_anchorY = 0;
  return {};
}

PlotReaction OnMouseMove(PlotModel& model, int x, int y, bool leftHeld) {
  PlotReaction reaction;
  if (!leftHeld) return reaction;

  if (model.m_plotKind == plotWaterfall && !model.m_zoomMode) {
    const int halfWidth = model.m_plotWidth / 2;
    const int halfHeight = model.m_plotHeight / 2;
    double theta = ViewAngle(x - model.m_plotLeft - halfWidth, halfWidth);
    double phi = ViewAngle(y - model.m_plotTop - halfHeight, halfHeight);
    if (theta > 90.0) theta = 90.0;
    if (theta < 0.0 || std::isnan(theta)) theta = 0.0;
    if (phi < 0.0 || std::isnan(phi)) phi = 0.0;
    if (phi > 90.0) phi = 90.0;
    model.m_theta = theta;
    model.m_phi = phi;
    reaction.repaint = Repaint::withoutErasing;
  }

  if (model.m_zoomMode || model.m_cursorMode) {
    reaction.crossHair = true;
    model.m_pointerX = x - model.m_plotLeft;
    if (x < model.m_plotLeft) model.m_pointerX = 0;
    if (x > model.m_plotLeft + model.m_plotWidth) model.m_pointerX = model.m_plotWidth - 1;
    model.m_pointerY = y - model.m_plotTop;
    if (y < model.m_plotTop) model.m_pointerY = 0;
    if (y > model.m_plotTop + model.m_plotHeight) model.m_pointerY = model.m_plotHeight - 1;
    if (ZoomsSamplesOnly(model)) model.m_pointerY = model.m_plotHeight - 1;  // the band spans the full height
    reaction.repaint = Repaint::withoutErasing;
  }
  return reaction;
}

PlotReaction OnLButtonUp(PlotModel& model, int x, int y) {
  PlotReaction reaction;
  if (model.m_zoomMode) {
    const int firstPoint0 = model.m_firstPoint, endPoint0 = model.m_endPoint;
    const int firstTrace0 = model.m_firstTrace, endTrace0 = model.m_endTrace;
    const double yMin0 = model.m_yMin, yMax0 = model.m_yMax;
    const int width = model.m_plotWidth, height = model.m_plotHeight;

    model.m_pointerX = x - model.m_plotLeft;
    if (model.m_pointerX < 0) model.m_pointerX = 0;
    if (model.m_pointerX > width) model.m_pointerX = width;
    model.m_pointerY = y - model.m_plotTop;
    if (model.m_pointerY < 0) model.m_pointerY = 0;
    if (model.m_pointerY > height) model.m_pointerY = height;

    // Pixels to samples and trace rows of the current view. The span is one
    // short of the view, so a full-width rectangle drops its last sample.
    const double pointSpan = static_cast<double>(endPoint0 - firstPoint0 - 1);
    model.m_firstPoint = firstPoint0 + TruncateToInt(static_cast<double>(model.m_anchorX) / width * pointSpan);
    model.m_endPoint = firstPoint0 + TruncateToInt(static_cast<double>(model.m_pointerX) / width * pointSpan);
    const double traceSpan = static_cast<double>(endTrace0 - firstTrace0 - 1);
    model.m_firstTrace = firstTrace0 + TruncateToInt(static_cast<double>(model.m_anchorY) / height * traceSpan);
    model.m_endTrace = firstTrace0 + TruncateToInt(static_cast<double>(model.m_pointerY) / height * traceSpan);

    if (model.m_firstPoint > model.m_endPoint) std::swap(model.m_firstPoint, model.m_endPoint);
    if (model.m_firstTrace > model.m_endTrace) std::swap(model.m_firstTrace, model.m_endTrace);
    if (model.m_firstPoint < 0) model.m_firstPoint = 0;
    if (model.m_firstTrace < 0) model.m_firstTrace = 0;
    if (model.m_endPoint > model.m_pointCount) model.m_endPoint = model.m_pointCount;
    if (model.m_endTrace > model.m_traceCount) model.m_endTrace = model.m_traceCount;

    if (model.m_endPoint == model.m_firstPoint) {
      model.m_firstPoint = firstPoint0;
      model.m_endPoint = endPoint0;
      reaction.messages.push_back({kTooFewPointsText, "Error", MessageIcon::exclamation});
    }
    if (model.m_endTrace == model.m_firstTrace && model.m_plotKind == plotSurface) {
      model.m_firstTrace = firstTrace0;
      model.m_endTrace = endTrace0;
      reaction.messages.push_back({kTooFewTracesText, "Error", MessageIcon::exclamation});
    }

    // The top of the rectangle gives the new top of the intensity range.
    const double range0 = yMax0 - yMin0;
    model.m_yMax = yMin0 + range0 * (1.0 - static_cast<double>(model.m_anchorY) / height);
    model.m_yMin = yMin0 + range0 * (1.0 - static_cast<double>(model.m_pointerY) / height);
    if (model.m_yMax < model.m_yMin) std::swap(model.m_yMax, model.m_yMin);

    // Where the zero line now lies below the bottom border, from the release
    // row (not limited) and the offset of the previous rectangle.
    const long long rowsBelow = static_cast<long long>(model.m_lastBaselineOffset) + model.m_plotTop + height - y;
    const double offset = static_cast<double>(rowsBelow) * range0 / (model.m_yMax - model.m_yMin);
    model.m_baselineOffset = std::isfinite(offset) && offset >= 0.0 ? TruncateToInt(offset) : 0;
    model.m_lastBaselineOffset = model.m_baselineOffset;

    model.m_dragging = false;
    reaction.repaint = Repaint::withErasing;
  }
  if (ZoomLastsOneRectangle(model)) {
    model.m_zoomMode = false;
    if (!model.m_cursorMode) reaction.menu.push_back(Mark(res::kCommandZoom, false));
  }
  return reaction;
}
