// Fonts by cell height and text placed by the top-left corner of its cell,
// drawn with QPainter on the canvas's image, without antialiasing.
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>

#include "platform/Canvas.h"
#include "platform/CanvasState.h"

const char* ResolvedFontFamily(const char* face) {
  if (face == nullptr || *face == '\0') return "Liberation Serif";
  struct Alias {
    const char* face;
    const char* family;
  };
  static constexpr Alias kAliases[] = {
      {"Times New Roman", "Liberation Serif"},
      {"Arial", "Liberation Sans"},
      {"Courier New", "Liberation Mono"},
  };
  for (const Alias& alias : kAliases)
    if (std::strcmp(alias.face, face) == 0) return alias.family;
  return face;
}

namespace {

struct RealisedFont {
  QFont font;
  int ascent = 0;
  int cellHeight = 0;
};

int CellHeightOf(const QFont& font) {
  const QFontMetrics metrics(font);
  return metrics.ascent() + metrics.descent();
}

// A positive height is the cell (ascent + descent), as GDI's CreateFont takes
// it: the largest pixel size whose cell fits. A negative one is the character
// height (the em), zero the face's default of 16 pixels.
QFont MakeFont(const std::string& family, int height, int weight) {
  QFont font(QString::fromStdString(family));
  font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferMatch));
  font.setWeight(QFont::Weight(std::clamp(weight <= 0 ? 400 : weight, 1, 1000)));
  font.setHintingPreference(QFont::PreferFullHinting);
  const auto withSize = [&font](int pixels) {
    font.setPixelSize(std::max(pixels, 1));
    return font;
  };
  if (height <= 0) return withSize(height == 0 ? 16 : std::min(-height, 4096));
  height = std::min(height, 4096);
  int pixels = std::max(1, height * 9 / 10);
  while (pixels > 1 && CellHeightOf(withSize(pixels)) > height) --pixels;
  while (pixels < 2 * height && CellHeightOf(withSize(pixels + 1)) <= height) ++pixels;
  return withSize(pixels);
}

RealisedFont Realise(const std::string& family, int height, int weight) {
  static std::mutex mutex;
  static std::map<std::tuple<std::string, int, int>, RealisedFont> cache;
  const std::lock_guard lock(mutex);
  const auto key = std::make_tuple(family, height, weight);
  if (const auto found = cache.find(key); found != cache.end()) return found->second;
  RealisedFont realised;
  realised.font = MakeFont(family, height, weight);
  const QFontMetrics metrics(realised.font);
  realised.ascent = metrics.ascent();
  realised.cellHeight = metrics.ascent() + metrics.descent();
  // Hinted metrics grow in steps (Liberation Serif: cells of 17 and 19 pixels,
  // none of 18), so the cell is the height asked for, and the baseline splits
  // it in the face's own proportion of ascent to descent.
  height = std::min(height, 4096);
  if (height > realised.cellHeight) {
    const QFontMetricsF exact(realised.font);
    const double share = exact.ascent() / (exact.ascent() + exact.descent());
    realised.ascent = std::max(realised.ascent, static_cast<int>(std::lround(height * share)));
    realised.cellHeight = height;
  }
  cache.emplace(key, realised);
  return realised;
}

// Text further than this from the image cannot reach into it.
constexpr int kTextReach = 1 << 20;

}  // namespace

void Canvas::State::SetFont(const FontSpec& requested) {
  face = requested.face != nullptr ? requested.face : "";
  font = requested;
  font.face = face.c_str();
  // Fonts need the application's font database; without one there is no text.
  if (QGuiApplication::instance() == nullptr) return;
  const RealisedFont realised = Realise(ResolvedFontFamily(font.face), requested.height, requested.weight);
  qtFont = realised.font;
  ascent = realised.ascent;
  cellHeight = realised.cellHeight;
}

void Canvas::TextOut(int x, int y, std::string_view text) {
  State& state = *m_state;
  if (text.empty() || state.image->isNull() || QGuiApplication::instance() == nullptr) return;
  if (std::abs(static_cast<long long>(x)) > kTextReach || std::abs(static_cast<long long>(y)) > kTextReach)
    return;
  const QString string = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
  QPainter painter(state.image);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setRenderHint(QPainter::TextAntialiasing, false);
  painter.setFont(state.qtFont);
  painter.translate(x, y);
  // Escapement turns counter-clockwise on the screen; Qt's rotate() turns
  // clockwise in its y-down coordinates.
  if (state.font.escapement % 3600 != 0) painter.rotate(-state.font.escapement / 10.0);
  if (state.backgroundMode == BackgroundMode::opaque) {
    const int advance = QFontMetrics(state.qtFont).horizontalAdvance(string);
    painter.fillRect(QRect(0, 0, advance, state.cellHeight), QColor(255, 255, 255));
  }
  painter.setPen(QColor(0, 0, 0));
  painter.drawText(QPoint(0, state.ascent), string);
  if (state.recording) {
    CanvasOperation operation;
    operation.kind = CanvasOperation::Kind::text;
    operation.font = state.qtFont;
    operation.escapement = state.font.escapement;
    operation.ascent = state.ascent;
    operation.cellHeight = state.cellHeight;
    operation.opaqueText = state.backgroundMode == BackgroundMode::opaque;
    operation.text = string;
    operation.at = QPoint(x, y);
    state.Record(std::move(operation));
  }
}
