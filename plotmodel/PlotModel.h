#pragma once
// The state of one plot window, free of widgets: the window changes it through
// the functions of plotmodel/PlotCommands.h, the painters of render/ read it.
// Names and initial values are those of the plotter window's members.
#include <vector>

enum PlotKind { plotInputOutput = 2, plotWaterfall = 3, plotSurface = 4, plotAnimated = 5 };
enum PlotDomain { domainTime = 1, domainFrequency = 2 };

struct PlotModel {
  int m_anchorX = 0, m_anchorY = 0;    // where a zoom drag started, plot-area pixels
  int m_pointerX = 0, m_pointerY = 0;  // latest pointer position during a drag
  bool m_zoomMode = false;
  bool m_dragging = false;
  bool m_cursorMode = false;
  bool m_zoomBeforeCursor = false;
  bool m_showGrid = false;
  bool m_animating = false;
  bool m_showAngles = false;
  int m_firstPoint = 0;  // first sample in view (inclusive)
  int m_endPoint = 0;    // one past the last sample in view
  int m_firstTrace = 0;  // first trace row of the view (surface rows count from the top)
  int m_endTrace = 0;    // one past the last trace row
  int m_plotLeft = 50;
  int m_plotTop = 20;
  int m_plotWidth = 485;
  int m_plotHeight = 400;
  double m_theta = 43.0;
  double m_phi = 54.0;
  PlotKind m_plotKind = plotInputOutput;
  PlotDomain m_domain = domainTime;
  int m_traceCount = 0;  // M
  int m_pointCount = 0;  // N
  int m_frame = 0;       // trace shown by the animated plot
  double m_peakIntensity = 0.0;
  double m_yMin = 0.0;
  int m_baselineOffset = 0;
  int m_lastBaselineOffset = 0;
  double m_yMax = 0.0;
  std::vector<double> m_xAxis;                // N abscissa values, t/T0 or (v-v_s)T0
  std::vector<double> m_distances;            // M distances, metres
  std::vector<std::vector<double>> m_traces;  // M rows of N values; row 0 input, row M-1 output

  // True once the copies exist and describe N and M; a window whose set-up
  // ran out of memory draws nothing from them.
  bool m_dataReady = false;
};
