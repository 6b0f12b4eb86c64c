#pragma once
// A window's back buffer at its screen's device pixel ratio. The painters
// draw on a Canvas over Pixels(), one pixel per logical pixel, as ever; above
// a ratio of 1 the same paint is recorded (CanvasRecording.h) and drawn again
// at the ratio onto Screen(), which the window shows: lines at the screen's
// own pixels (aliased, as the canvas draws) and text antialiased, instead of
// a 1x picture scaled up. A paint that draws over part of the buffer (no
// erasing) changes that part of both.
#include <QImage>
#include <QSize>

#include <functional>

#include "platform/Canvas.h"

class WindowBackBuffer {
 public:
  // Makes the buffers for size (logical pixels) at ratio unless they are of
  // both already. True when they were made anew: the caller erases them.
  bool Fit(QSize size, double ratio);
  void Erase(Rgb background);
  // paint draws on a canvas over Pixels(); its operations reach Screen().
  void Paint(const std::function<void(Canvas&)>& paint);

  const QImage& Pixels() const { return m_pixels; }
  // What the window shows: the sharp image with its ratio set, or Pixels()
  // at a ratio of 1 (and when there was no memory for the sharp one).
  const QImage& Screen() const { return m_screen.isNull() ? m_pixels : m_screen; }
  double Ratio() const { return m_ratio; }

 private:
  QImage m_pixels;
  QImage m_screen;
  QSize m_size;
  double m_ratio = 1.0;
};
