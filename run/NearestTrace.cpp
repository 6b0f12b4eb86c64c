/*
 * Scans every saved distance for the smallest gap; on a tie the earlier trace stays chosen.
 */
#include "run/NearestTrace.h"

#include <algorithm>
#include <cmath>

int NearestTrace(const std::vector<double>& distances, double z) {
  // Every gap to infinity is infinite and none is smaller, so the loop would answer 0 here.
  if (z == kAtTheEnd) return std::max(static_cast<int>(distances.size()) - 1, 0);
  int nearest = 0;
  for (std::size_t r = 0; r < distances.size(); ++r)
    if (std::abs(distances[r] - z) < std::abs(distances[static_cast<std::size_t>(nearest)] - z))
      nearest = static_cast<int>(r);
  return nearest;
}
