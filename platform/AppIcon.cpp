/*
 * Supplies the application icon from an SVG resource, with pixmaps rendered here as the fallback
 * when the loaded icon offers no sizes.
 */
#include "platform/AppIcon.h"

#include <QPainter>
#include <QSvgRenderer>

namespace {
constexpr const char* kIconPath = ":/zova/zova.svg";
}

QPixmap ApplicationIconPixmap(int width, int height) {
  // A pixmap without area is null and cannot be painted on, so each side is at least 1.
  QPixmap pixmap(std::max(width, 1), std::max(height, 1));
  pixmap.fill(Qt::transparent);
  QSvgRenderer renderer{QString(kIconPath)};
  if (renderer.isValid()) {
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
  }
  return pixmap;
}

QIcon ApplicationIcon() {
  // The SVG icon engine draws the image sharply at whatever size the desktop asks.
  QIcon icon{QString(kIconPath)};
  if (icon.isNull() || icon.availableSizes().isEmpty()) {
    for (int size : {16, 24, 32, 48, 64, 128, 256}) icon.addPixmap(ApplicationIconPixmap(size, size));
  }
  return icon;
}
