#pragma once
// Setting up a plot window's model: its own copies of the results of one
// domain, the view that spans them, and the state each kind opens with.
#include <cstddef>
#include <limits>
#include <vector>

#include "plotmodel/PlotModel.h"
#include "plotmodel/PlotReaction.h"

// Scales (v - v_s)T0 from angular frequency: 1 / (2 x 3.1415926), the
// program's own truncated pi, not 1 / (2 pi).
constexpr double kAngularToCycleScale = 0.15915494580678602;

// Resets the model to the initial state of a window of this kind over N =
// pointCount samples and M = traceCount traces, copies axis (scaled: t/T0 in
// time, (v - v_s)T0 in frequency), distances and traces, and finds the peak
// and the input/output intensity range. Returns the messages to show, in
// order: "Unable to allocate Memory" when a copy cannot be made (the set-up
// then stops, no copy is kept and m_dataReady stays false), or the energy
// warning when the output trace has not decayed at the edges of the window.
//
// axis and every row of traces hold N values, distances M values; N and M
// must be at least 1 (otherwise nothing is copied and m_dataReady stays
// false). allocationBudgetBytes caps what the copies may take, so a failed
// allocation can be provoked without exhausting the heap.
std::vector<PlotMessage> SetPlotData(PlotModel& model, int pointCount, int traceCount, const double* axis,
                                     const double* distances, const double* const* traces, double t0,
                                     PlotDomain domain, PlotKind kind,
                                     std::size_t allocationBudgetBytes = std::numeric_limits<std::size_t>::max());

// m_yMin and m_yMax over the input and output traces: the smallest sample
// (from 1e20 down) and 1.05 times the largest (from 0 up). Leaves them
// alone when the model holds no copies.
void ResetIntensityRange(PlotModel& model);

// The window initialisation of a kind: geometry and grid of the waterfall,
// and the menu changes that take menu 139 as it stands in the resource
// ("Display Angle" grayed) to the state this kind opens with.
PlotReaction InitialisePlotWindow(PlotModel& model);
