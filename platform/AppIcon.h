#pragma once
// The application icon (resource 128): a scalable image drawn at any size,
// used as every window's icon and by the icon controls of the About boxes.
#include <QIcon>
#include <QPixmap>

QIcon ApplicationIcon();
// The icon rendered at width x height pixels.
QPixmap ApplicationIconPixmap(int width, int height);
