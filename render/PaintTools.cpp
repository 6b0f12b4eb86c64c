/*
 * Builds the pens, brushes and fonts as plain values, so a caller gets its own set on each call.
 * The backdrop colour is asked for anew each time, so the next paint follows a change in it.
 */
#include "render/PaintTools.h"

PaintTools MakePaintTools() {
  PaintTools tools;
  tools.gridPen = Pen{PenStyle::dotted, 1, Rgb{0, 0, 0}};
  tools.framePen = Pen{PenStyle::solid, 1, Rgb{0, 0, 0}};
  tools.inputPen = Pen{PenStyle::solid, 1, Rgb{0, 0, 255}};
  tools.outputPen = Pen{PenStyle::solid, 1, Rgb{255, 0, 0}};
  tools.backdropPen = Pen{PenStyle::solid, 1, ScrollbarColour()};
  tools.backdropBrush = Brush{ScrollbarColour()};
  tools.whiteBrush = Brush{Rgb{255, 255, 255}};
  return tools;
}

FontSpec TitleFont() { return FontSpec{"Times New Roman", 18, 700, 0}; }
// The last field is the text's angle in tenths of a degree, so 900 stands upright.
FontSpec VerticalTitleFont() { return FontSpec{"Times New Roman", 18, 700, 900}; }
FontSpec LabelFont() { return FontSpec{"Times New Roman", 14, 100, 0}; }
FontSpec SlantedTitleFont(int escapement) { return FontSpec{"Times New Roman", 18, 700, escapement}; }
