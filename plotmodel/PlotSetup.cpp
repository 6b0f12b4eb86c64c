#include "plotmodel/PlotSetup.h"

#include <new>
#include <stdexcept>

namespace {

const char* const kAllocationFailureText = "Unable to allocate Memory";
const char* const kEnergyLeakText =
    "Energy has leaked out of the simulation window!\n\r"
    "The numerical results should not be trusted.\n\r"
    "Increase the window size and repeat the simulation.";

// Sizes a vector out of what is left of the budget. False when the budget or
// the heap refuses; the vector is then left as it was.
template <typename T>
bool AllocateFromBudget(std::vector<T>& vector, std::size_t count, std::size_t& budgetBytes) {
  if (count > budgetBytes / sizeof(T)) return false;
  try {
    vector.resize(count);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  budgetBytes -= count * sizeof(T);
  return true;
}

void ReleaseCopies(PlotModel& model) {
  // swap with empties so the memory really goes back
  std::vector<double>().swap(model.m_xAxis);
  std::vector<double>().swap(model.m_distances);
  std::vector<std::vector<double>>().swap(model.m_traces);
  model.m_dataReady = false;
}

void SetInitialState(PlotModel& model, int pointCount, int traceCount, PlotDomain domain, PlotKind kind) {
  model = PlotModel{};
  model.m_firstPoint = 0;
  model.m_endPoint = pointCount;
  model.m_firstTrace = 0;
  model.m_endTrace = traceCount;
  model.m_frame = traceCount - 1;  // the animated plot opens on the output
  model.m_traceCount = traceCount;
  model.m_pointCount = pointCount;
  model.m_plotKind = kind;
  model.m_domain = domain;
  model.m_peakIntensity = 0.0;
}

}  // namespace

std::vector<PlotMessage> SetPlotData(PlotModel& model, int pointCount, int traceCount, const double* axis,
                                     const double* distances, const double* const* traces, double t0,
                                     PlotDomain domain, PlotKind kind, std::size_t allocationBudgetBytes) {
  SetInitialState(model, pointCount, traceCount, domain, kind);
  if (pointCount < 1 || traceCount < 1 || !axis || !distances || !traces) return {};
  const auto n = static_cast<std::size_t>(pointCount);
  const auto m = static_cast<std::size_t>(traceCount);

  // Distances, abscissa, row table, then the rows, as one failure must stop
  // the set-up with nothing half kept.
  std::size_t budget = allocationBudgetBytes;
  bool allocated = AllocateFromBudget(model.m_distances, m, budget) && AllocateFromBudget(model.m_xAxis, n, budget) &&
                   AllocateFromBudget(model.m_traces, m, budget);
  for (std::size_t k = 0; allocated && k < m; ++k) {
    model.m_distances[k] = distances[k];
    allocated = AllocateFromBudget(model.m_traces[k], n, budget);
  }
  if (!allocated) {
    ReleaseCopies(model);
    return {{kAllocationFailureText, "Sorry", MessageIcon::error}};
  }

  // The largest sample of all traces; the maximum does not depend on the
  // order the samples are visited in, so copy row by row.
  double peak = 0.0;
  for (std::size_t k = 0; k < m; ++k) {
    const double* source = traces[k];
    std::vector<double>& row = model.m_traces[k];
    for (std::size_t j = 0; j < n; ++j) {
      row[j] = source[j];
      if (source[j] > peak) peak = source[j];
    }
  }
  model.m_peakIntensity = peak * 1.05;

  const double* output = traces[m - 1];
  double outputPeak = 0.0;
  for (std::size_t j = 0; j < n; ++j) {
    model.m_xAxis[j] = domain == domainTime ? axis[j] / t0 : t0 * axis[j] * kAngularToCycleScale;
    if (output[j] > outputPeak) outputPeak = output[j];
  }

  model.m_dataReady = true;
  ResetIntensityRange(model);
  model.m_baselineOffset = 0;
  model.m_lastBaselineOffset = 0;

  // An output that has not decayed at both edges has lost energy through
  // the periodic window of the Fourier transform.
  if (0.02 * outputPeak < output[0] + output[n - 1]) return {{kEnergyLeakText, "Warning", MessageIcon::exclamation}};
  return {};
}

void ResetIntensityRange(PlotModel& model) {
  if (!model.m_dataReady) return;
  double yMax = 0.0;
  double yMin = 1e20;
  for (const std::vector<double>* row : {&model.m_traces.front(), &model.m_traces.back()}) {
    for (double value : *row) {
      if (value > yMax) yMax = value;
      if (value < yMin) yMin = value;
    }
  }
  model.m_yMax = yMax * 1.05;
  model.m_yMin = yMin;
}

PlotReaction InitialisePlotWindow(PlotModel& model) {
  PlotReaction reaction;
  if (model.m_plotKind != plotAnimated) reaction.menu.push_back({res::kCommandAnimate, MenuAction::gray});
  if (model.m_plotKind == plotWaterfall) {
    // The waterfall needs a wider left margin for its slanted distance axis.
    model.m_plotLeft = 60;
    model.m_plotWidth = 465;
    reaction.menu.push_back({res::kCommandDisplayAngle, MenuAction::enable});
    reaction.menu.push_back({res::kCommandCursor, MenuAction::gray});
    reaction.menu.push_back({res::kCommandGrid, MenuAction::check});
    model.m_showGrid = true;
  }
  return reaction;
}
