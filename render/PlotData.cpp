/*
 * Checks a model's counts, sizes and ranges before any painter indexes its vectors.
 */
#include "render/PlotData.h"

#include <cstddef>

bool HasDrawableData(const PlotModel& model) {
  const int n = model.m_pointCount, m = model.m_traceCount;
  if (!model.m_dataReady || n < 1 || m < 1) return false;
  // The counts are known to be positive by now, so the casts to an unsigned size cannot turn a
  // negative count into a huge one.
  if (model.m_xAxis.size() != static_cast<std::size_t>(n) || model.m_distances.size() != static_cast<std::size_t>(m) ||
      model.m_traces.size() != static_cast<std::size_t>(m))
    return false;
  for (const auto& row : model.m_traces)
    if (row.size() != static_cast<std::size_t>(n)) return false;
  // The end is exclusive and the view holds at least one sample, so the division by its length in
  // SampleColumn is never by zero.
  return model.m_firstPoint >= 0 && model.m_firstPoint < model.m_endPoint && model.m_endPoint <= n;
}

bool HasDrawableTraceRange(const PlotModel& model) {
  return HasDrawableData(model) && model.m_firstTrace >= 0 && model.m_firstTrace < model.m_endTrace &&
         model.m_endTrace <= model.m_traceCount;
}

bool HasPlotArea(const PlotModel& model) { return model.m_plotWidth > 0 && model.m_plotHeight > 0; }
