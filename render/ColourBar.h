#pragma once
// The surface map's colour scale, for pictures outside the window (whose
// geometry leaves no room for it): a bar to the right of the plot area from
// the map's white (zero, or the floor in decibels) to its deep red (the peak
// scale), with five labels.
#include "platform/Canvas.h"
#include "plotmodel/PlotModel.h"
#include "render/ColourMap.h"

// The room the bar and its labels take right of the plot area's margin.
inline constexpr int kColourBarRoom = 70;

// peak: the value of the top colour (m_peakIntensity, or the range in dB);
// floor: the label of the bottom (0, or -range).
void DrawColourBar(Canvas& window, const PlotModel& model, double peak, double floorLabel, double topLabel,
                   const char* unit, ColourMap colourMap = ColourMap::whiteRed);
