#pragma once
// Intensity in decibels: beside the four painters (which stay linear), the
// pictures in which soliton sidebands, Raman tails and dispersive waves show.
// Levels are relative to the peak of all traces, 10 log10(v / peak), held at
// the floor -range dB; the pictures draw level + range, so the floor lies at
// the bottom of an axis (or white on the map) and the peak at its top.
#include "platform/Canvas.h"
#include "plotmodel/PlotModel.h"
#include "render/ColourMap.h"
#include "render/PaintTools.h"

inline constexpr double kDefaultDecibelRange = 40.0;

// The largest value of all traces (0 when there is none, or none positive).
double PeakOfAllTraces(const PlotModel& model);
// level + range in [0, range]: range at the peak, 0 at and below the floor
// (and for zero, negative or NaN values).
double DecibelHeight(double value, double peak, double range);
// model with every trace sample replaced by its DecibelHeight and the peak
// scale m_peakIntensity = range.
PlotModel DecibelModel(const PlotModel& model, double range);

void PaintInputOutputDecibel(Canvas& window, const PaintTools& tools, const PlotModel& model, double range);
void PaintWaterfallDecibel(Canvas& window, const PaintTools& tools, const PlotModel& model, double range);
// The map's colours from white (the floor) to deep red (the peak), or those of colourMap.
void PaintSurfaceDecibel(Canvas& window, const PaintTools& tools, const PlotModel& model, double range,
                         ColourMap colourMap = ColourMap::whiteRed);
// One trace at a time on the decibel axis (its first picture when not animating).
void PaintAnimatedDecibel(Canvas& window, const PaintTools& tools, const PlotModel& model, double range);

// The painter of model.m_plotKind in decibels.
// colourMap: the surface map's (the other kinds have none).
void PaintPlotDecibel(Canvas& window, const PlotModel& model, double range,
                      ColourMap colourMap = ColourMap::whiteRed);
