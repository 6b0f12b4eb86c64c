#pragma once
// The seven drawing tools every paint makes before it draws, and the fonts
// the painters select (face "Times New Roman", height = cell in pixels).
#include "platform/Canvas.h"

struct PaintTools {
  Pen gridPen;        // dotted black: grid lines, zoom rubber band
  Pen framePen;       // solid black: frames, ticks, curves, box faces, legend box
  Pen inputPen;       // solid blue: input profile
  Pen outputPen;      // solid red: output profile
  Pen backdropPen;    // the scroll bar colour: waterfall background
  Brush backdropBrush;
  Brush whiteBrush;   // plot background, legend box, waterfall faces and traces
};

PaintTools MakePaintTools();

FontSpec TitleFont();                      // 18, bold: abscissa titles
FontSpec VerticalTitleFont();              // 18, bold, turned 90 degrees: ordinate titles
FontSpec LabelFont();                      // 14, thin: tick labels, read-out, angles, hint
FontSpec SlantedTitleFont(int escapement); // 18, bold: the waterfall's slanted titles
