#pragma once
// The colour maps of the pictures in decibels over distance. white-red is
// the surface map's own (white at zero, deep red at the peak); inferno,
// magma and viridis are perceptually uniform (their lightness rises evenly
// from the lowest value to the highest, so that -30 to -40 dB below the
// peak stay visible, and they read alike in grey and to colour-blind eyes).
#include <optional>
#include <string>

#include "platform/Canvas.h"

enum class ColourMap { whiteRed, inferno, magma, viridis };

// "inferno", "magma", "viridis", "white-red"; nullopt for any other name.
std::optional<ColourMap> ColourMapNamed(const std::string& name);
const char* ColourMapName(ColourMap map);
// The names, as a list for messages and help: "inferno, magma, viridis, white-red".
std::string ColourMapNames();

// The colour of value on a scale from 0 to peak (NaN, or no scale, is the
// lowest). white-red is SurfaceColour's exact formula (render/PlotGeometry.h),
// which wraps outside the scale; the others take the entry of value's 256th
// of the scale, held at the ends outside it.
Rgb MapColour(ColourMap map, double value, double peak);
