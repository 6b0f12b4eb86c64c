#pragma once
// Dialog units to pixels with the fixed base units of the program's dialogs:
// 6 x 13 pixels per 4 x 8 units, so one unit is 1.5 pixels across and
// 1.625 pixels down, each result rounded to the nearest pixel. The font of
// every dialog is Liberation Sans at 8 points.
#include <QFont>
#include <QRect>
#include <QSize>

int DialogUnitsToPixelsX(int units);
int DialogUnitsToPixelsY(int units);
QRect DialogRectToPixels(int x, int y, int width, int height);
QSize DialogSizeToPixels(int width, int height);
QFont DialogFont();
