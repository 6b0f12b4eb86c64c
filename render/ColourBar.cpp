/*
 * Paints a vertical strip of colours beside the plot area, then frames it and adds five labelled
 * ticks and the unit, straight onto the caller's canvas. The colours depend on peak alone, while
 * the printed numbers run from floorLabel to topLabel, so a scale of 0 to 40 can be labelled -40
 * to 0.
 */
#include "render/ColourBar.h"

#include <cstdio>
#include <vector>

#include "render/PaintTools.h"
#include "render/PlotGeometry.h"

void DrawColourBar(Canvas& window, const PlotModel& model, double peak, double floorLabel, double topLabel,
                   const char* unit, ColourMap colourMap) {
  const int h = model.m_plotHeight;
  if (h <= 0) return;
  const int left = model.m_plotLeft + model.m_plotWidth + 60;
  const int top = model.m_plotTop, width = 12;
  // Row v shows the value the map gives that colour: peak at the top.
  std::vector<Rgb> colours(static_cast<std::size_t>(width));
  for (int v = 0; v < h; ++v) {
    // Dividing by h - 1 makes the last row exactly zero. A bar one pixel high divides by 1
    // instead, which avoids 0 / 0.
    const Rgb colour = MapColour(colourMap, peak * (1.0 - static_cast<double>(v) / (h - 1 > 0 ? h - 1 : 1)), peak);
    for (Rgb& c : colours) c = colour;
    window.SetPixelRow(left, top + v, colours.data(), width);
  }
  const PaintTools tools = MakePaintTools();
  window.SelectPen(tools.framePen);
  window.SelectBrush(Brush{DialogBackgroundColour()});
  window.MoveTo(left - 1, top - 1);
  window.LineTo(left + width, top - 1);
  window.LineTo(left + width, top + h);
  window.LineTo(left - 1, top + h);
  window.LineTo(left - 1, top - 1);
  window.SelectFont(LabelFont());
  window.SetBackgroundMode(BackgroundMode::transparent);
  char text[64];
  for (int i = 0; i < 5; ++i) {
    const int y = top + h - 1 - TickRow(i, h);
    window.MoveTo(left + width, y);
    window.LineTo(left + width + 4, y);
    std::snprintf(text, sizeof text, "%.3g", floorLabel + (topLabel - floorLabel) * i / 4);
    window.TextOut(left + width + 6, y - 7, text);
  }
  window.TextOut(left - 4, top + h + 4, unit);
}
