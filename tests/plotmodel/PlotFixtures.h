#pragma once
// Small result sets for the plot model tests: a centred time grid, its
// angular frequency axis, and traces of a sech^2 pulse that broadens along
// the fibre (energy kept), so every table is what a run would hand over.
#include <cmath>
#include <vector>

#include "plotmodel/PlotModel.h"
#include "plotmodel/PlotSetup.h"

struct PlotResults {
  int n = 0, m = 0;
  std::vector<double> timeAxis, frequencyAxis, distances;
  std::vector<std::vector<double>> rows;
  std::vector<const double*> rowPointers;

  PlotResults(int samples, int traces, double timeScale = 10.0) : n(samples), m(traces) {
    const double dt = 2.0 * timeScale / n;
    for (int i = 0; i < n; ++i) {
      timeAxis.push_back((i - n / 2) * dt);
      frequencyAxis.push_back((i - n / 2) * 3.14159265359 / timeScale);
    }
    for (int k = 0; k < m; ++k) {
      distances.push_back(0.5 * k);
      const double width = 1.0 + 0.1 * k;  // broadening, peak power falls as 1/width
      std::vector<double> row;
      for (double t : timeAxis) row.push_back(1.0 / width / std::pow(std::cosh(t / width), 2));
      rows.push_back(row);
    }
    Repoint();
  }
  void Repoint() {
    rowPointers.clear();
    for (const auto& row : rows) rowPointers.push_back(row.data());
  }
  std::vector<PlotMessage> Load(PlotModel& model, PlotKind kind, PlotDomain domain = domainTime, double t0 = 1.0,
                                std::size_t budget = std::numeric_limits<std::size_t>::max()) const {
    return SetPlotData(model, n, m, domain == domainTime ? timeAxis.data() : frequencyAxis.data(), distances.data(),
                       rowPointers.data(), t0, domain, kind, budget);
  }
};

// A model as a window holds it once opened: set up, first sized to the
// 585 x 465 client area, initialised for its kind.
PlotModel OpenedModel(const PlotResults& results, PlotKind kind);
