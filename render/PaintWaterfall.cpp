// All traces in an oblique box, back to front, each a white-filled polygon
// so that a nearer trace hides what lies behind it (the painter's rule).
// The whole client area is drawn on one canvas, so a repaint without erasing
// while the angles are dragged leaves nothing stale.
#include <optional>

#include "render/DrawRubberBand.h"
#include "render/Painters.h"
#include "render/PlotData.h"
#include "render/PlotText.h"
#include "render/WaterfallPicture.h"

void PaintWaterfall(Canvas& window, const PaintTools& tools, const PlotModel& model) {
  const std::optional<WaterfallScene> scene = WaterfallSceneOf(model);
  if (!scene) return;
  Canvas canvas(scene->width, scene->height);
  PaintWaterfallBackdrop(canvas, tools);
  if (model.m_showAngles) {
    const CanvasPoint anglesAt = WaterfallAnglesAt(scene->area);
    canvas.TextOut(anglesAt.x, anglesAt.y, AnglesText(model.m_theta, model.m_phi));
  }
  DrawWaterfallBox(canvas, model, tools, *scene);

  if (HasDrawableData(model)) {
    canvas.SelectPen(tools.framePen);
    DrawWaterfallTraces(canvas, model, *scene);
    const double peak = model.m_peakIntensity;
    DrawWaterfallLabels(canvas, model, *scene, {0 * peak / 4, 1 * peak / 4, 2 * peak / 4, 3 * peak / 4, 4 * peak / 4});
    DrawWaterfallTitles(canvas, model, *scene, "Intensity (W)");
    DrawRubberBand(canvas, {scene->area.left, scene->area.top}, model, tools);
  }
  ShowWaterfall(window, canvas);
}
