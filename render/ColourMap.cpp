/*
 * Turns values into colours and translates between colour maps and their names. One table of pairs
 * serves both lookups and the printed list, so its order is also the order of that list. MapColour
 * hands white-red to SurfaceColour and reads the other maps from 256-entry tables.
 */
#include "render/ColourMap.h"

#include <algorithm>
#include <cmath>

#include "render/ColourMapTables.h"
#include "render/PlotGeometry.h"

namespace {

struct Named {
  const char* name;
  ColourMap map;
};
constexpr Named kNames[] = {{"inferno", ColourMap::inferno},
                            {"magma", ColourMap::magma},
                            {"viridis", ColourMap::viridis},
                            {"white-red", ColourMap::whiteRed}};

std::uint8_t Byte(double component) { return static_cast<std::uint8_t>(std::lround(component * 255.0)); }

}  // namespace

std::optional<ColourMap> ColourMapNamed(const std::string& name) {
  for (const Named& entry : kNames)
    if (name == entry.name) return entry.map;
  return std::nullopt;
}

const char* ColourMapName(ColourMap map) {
  for (const Named& entry : kNames)
    if (map == entry.map) return entry.name;
  return "";
}

std::string ColourMapNames() {
  std::string names;
  for (const Named& entry : kNames) names += (names.empty() ? "" : ", ") + std::string(entry.name);
  return names;
}

Rgb MapColour(ColourMap map, double value, double peak) {
  if (map == ColourMap::whiteRed) return SurfaceColour(value, peak);
  // Viridis is the fallback, so a new map needs its own branch here as well as a kNames entry.
  const ColourTable& table =
      map == ColourMap::inferno ? kInfernoTable : map == ColourMap::magma ? kMagmaTable : kViridisTable;
  const double fraction = Fraction(value, peak);
  // 256 equal bins over [0, 1]; the peak itself is the last entry.
  const double bin = std::floor(std::clamp(fraction, 0.0, 1.0) * 256.0);
  // A fraction of 0.5 gives entry 128; a fraction of 1 gives 256, held to 255.
  const auto& c = table[static_cast<std::size_t>(std::min(bin, 255.0))];
  return Rgb{Byte(c[0]), Byte(c[1]), Byte(c[2])};
}
