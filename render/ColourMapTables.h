#pragma once
// The entries of the perceptually uniform colour maps (render/ColourMap.h
// reads them; tests look at them): 256 sRGB colours from the lowest value
// to the highest, components 0 to 1, as published.
#include <array>

using ColourTable = std::array<std::array<double, 3>, 256>;

extern const ColourTable kInfernoTable;
extern const ColourTable kMagmaTable;
extern const ColourTable kViridisTable;
