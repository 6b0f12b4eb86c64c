/*
 * Makes a fresh set of tools for each paint and hands it to the one painter that matches the plot
 * kind; a kind outside the four cases draws nothing.
 */
#include "render/PaintPlot.h"

#include "platform/Canvas.h"
#include "plotmodel/PlotModel.h"
#include "render/PaintTools.h"
#include "render/Painters.h"

void PaintPlot(Canvas& window, const PlotModel& model) {
  const PaintTools tools = MakePaintTools();
  switch (model.m_plotKind) {
    case plotInputOutput: PaintInputOutput(window, tools, model); break;
    case plotWaterfall: PaintWaterfall(window, tools, model); break;
    case plotSurface: PaintSurface(window, tools, model); break;
    case plotAnimated: PaintAnimated(window, tools, model); break;
  }
}
