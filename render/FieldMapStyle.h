#pragma once
// How a map over distance in decibels is drawn: its colour map, its ticks,
// and the device pixel ratio its map is sampled at. The default is the
// pictures' first form (white-red, five labels at the quarters of each axis,
// one sample per pixel), which files made before keep byte for byte.
#include "render/ColourMap.h"

struct FieldMapStyle {
  ColourMap colourMap = ColourMap::whiteRed;
  // Labels at round values (render/RoundTicks.h) on both axes and the bar,
  // in place of the five at the quarters of the view.
  bool roundTicks = false;
  // Above 1 the map is sampled at this many device pixels per pixel, so that
  // a picture drawn at that ratio (a screen at 2x, a larger picture file)
  // shows the finer samples instead of larger blocks; text and lines are
  // vector operations and sharp at any ratio.
  double pixelRatio = 1.0;
};
