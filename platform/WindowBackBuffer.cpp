/*
 * Keeps a window's pixels at one per logical pixel and, above a ratio of 1, a second image at that
 * ratio, onto which Paint replays what it recorded. Fit comes first, then Erase whenever Fit
 * returns true, since a new QImage starts with undefined pixels.
 */
#include "platform/WindowBackBuffer.h"

#include <QPainter>

#include "platform/CanvasRecording.h"
#include "platform/VectorPicture.h"

bool WindowBackBuffer::Fit(QSize size, double ratio) {
  // Written as a negation so that NaN becomes 1 too.
  if (!(ratio > 1.0)) ratio = 1.0;
  // A null image never counts as fitting, so a failed allocation is tried again at the next call.
  if (size == m_size && ratio == m_ratio && !m_pixels.isNull()) return false;
  m_size = size;
  m_ratio = ratio;
  m_pixels = size.isEmpty() ? QImage() : QImage(size, QImage::Format_RGB32);
  m_screen = ratio > 1.0 && !m_pixels.isNull() ? ImageAtRatio(size, ratio) : QImage();
  return true;
}

void WindowBackBuffer::Erase(Rgb background) {
  const QColor colour(background.r, background.g, background.b);
  if (!m_pixels.isNull()) m_pixels.fill(colour);
  if (!m_screen.isNull()) m_screen.fill(colour);
}

void WindowBackBuffer::Paint(const std::function<void(Canvas&)>& paint) {
  if (m_pixels.isNull()) return;
  if (m_screen.isNull()) {
    Canvas canvas(m_pixels);
    paint(canvas);
    return;
  }
  const CanvasRecordingScope recordingScope;
  Canvas canvas(m_pixels);
  // A recording canvas over an image begins with what the image held; the
  // screen holds that already, sharp.
  const CanvasRecording* recording = canvas.Recording();
  const std::size_t before = recording != nullptr ? recording->operations.size() : 0;
  paint(canvas);
  if (recording == nullptr) return;
  QPainter painter(&m_screen);  // in logical pixels: the image's ratio scales
  ReplayRecording(*recording, painter, before, ReplayEdges::aliased);
}
