#include "platform/DialogUnits.h"

namespace {
constexpr int kBaseUnitX = 6;   // pixels per 4 horizontal units
constexpr int kBaseUnitY = 13;  // pixels per 8 vertical units

// units * base / divisor, rounded half away from zero.
int Scale(int units, int base, int divisor) {
  const long long product = static_cast<long long>(units) * base;
  const long long half = divisor / 2;
  return static_cast<int>(product >= 0 ? (product + half) / divisor : -((-product + half) / divisor));
}
}  // namespace

int DialogUnitsToPixelsX(int units) { return Scale(units, kBaseUnitX, 4); }
int DialogUnitsToPixelsY(int units) { return Scale(units, kBaseUnitY, 8); }

QRect DialogRectToPixels(int x, int y, int width, int height) {
  // Both edges are mapped, so neighbouring controls meet as in the template.
  const int left = DialogUnitsToPixelsX(x), top = DialogUnitsToPixelsY(y);
  return QRect(left, top, DialogUnitsToPixelsX(x + width) - left, DialogUnitsToPixelsY(y + height) - top);
}

QSize DialogSizeToPixels(int width, int height) {
  return QSize(DialogUnitsToPixelsX(width), DialogUnitsToPixelsY(height));
}

QFont DialogFont() {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPointSize(8);
  font.setStyleHint(QFont::SansSerif);
  return font;
}
