#pragma once
// Plot models for the painter tests and benchmarks: a family of sech^2
// pulses whose peak and width change along the fibre at constant energy
// (peak * width fixed), drifting in time as a Raman-shifted soliton does,
// set up as the plot window's set-up leaves a model.
#include <algorithm>
#include <cmath>

#include "plotmodel/PlotModel.h"

inline double SechSquared(double x) {
  const double c = std::cosh(x);
  return 1.0 / (c * c);
}

// Fills the peak and ranges the way the window's set-up does: Vpk is 1.05
// times the largest sample of all traces; Ymin/Ymax span the input and output.
inline void FinishSetUp(PlotModel& model) {
  double peak = 0.0;
  for (const auto& row : model.m_traces)
    for (double v : row) peak = std::max(peak, v);
  model.m_peakIntensity = peak * 1.05;
  model.m_yMax = 0.0;
  model.m_yMin = 1e20;
  for (const auto* row : {&model.m_traces.front(), &model.m_traces.back()})
    for (double v : *row) {
      model.m_yMax = std::max(model.m_yMax, v);
      model.m_yMin = std::min(model.m_yMin, v);
    }
  model.m_yMax *= 1.05;
}

// The counts, the full view and the geometry a window of this kind opens with.
inline PlotModel MakeOpenedModel(PlotKind kind, int samples, int traces, PlotDomain domain = domainTime) {
  PlotModel model;
  model.m_plotKind = kind;
  model.m_domain = domain;
  model.m_pointCount = samples;
  model.m_traceCount = traces;
  model.m_endPoint = samples;
  model.m_endTrace = traces;
  model.m_frame = traces - 1;
  if (kind == plotWaterfall) {
    model.m_plotLeft = 60;
    model.m_plotWidth = 465;
    model.m_showGrid = true;
  }
  return model;
}

inline PlotModel MakePulseModel(PlotKind kind, int samples, int traces, PlotDomain domain = domainTime) {
  PlotModel model = MakeOpenedModel(kind, samples, traces, domain);
  const double span = 20.0, length = 1.570796326795;
  model.m_xAxis.resize(static_cast<std::size_t>(samples));
  for (int j = 0; j < samples; ++j) model.m_xAxis[static_cast<std::size_t>(j)] = span * (j - samples / 2) / (samples / 2.0);
  model.m_distances.resize(static_cast<std::size_t>(traces));
  model.m_traces.assign(static_cast<std::size_t>(traces), std::vector<double>(static_cast<std::size_t>(samples)));
  for (int k = 0; k < traces; ++k) {
    const double z = traces > 1 ? length * k / (traces - 1) : 0.0;
    model.m_distances[static_cast<std::size_t>(k)] = z;
    const double peak = 1.0 + 1.5 * std::sin(3.14159265358979 * z / length) * std::sin(3.14159265358979 * z / length);
    const double width = 1.0 / peak, centre = 0.8 * z * z;
    for (int j = 0; j < samples; ++j)
      model.m_traces[static_cast<std::size_t>(k)][static_cast<std::size_t>(j)] =
          peak * SechSquared((model.m_xAxis[static_cast<std::size_t>(j)] - centre) / width);
  }
  FinishSetUp(model);
  model.m_dataReady = true;
  return model;
}
