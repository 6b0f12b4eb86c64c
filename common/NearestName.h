#pragma once
// The known name a mistyped one was most likely meant to be, for "did you
// mean ...?" in messages: the nearest by edit distance (insertions,
// deletions, substitutions and swaps of neighbours each count 1), when it is
// at most 2 edits away and the typed name is long enough for that to mean
// something (3 characters or more). Plain C++, depending on nothing.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The optimal string alignment distance of a and b.
inline std::size_t EditDistance(std::string_view a, std::string_view b) {
  const std::size_t n = a.size(), m = b.size();
  std::vector<std::vector<std::size_t>> d(n + 1, std::vector<std::size_t>(m + 1));
  for (std::size_t i = 0; i <= n; ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= m; ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= n; ++i) {
    for (std::size_t j = 1; j <= m; ++j) {
      const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[n][m];
}

// The first of the nearest known names within 2 edits of typed; nullopt when
// none is, when typed is itself known or shorter than 3 characters. Names
// longer than 64 characters are never near (they are no mistyped word).
inline std::optional<std::string> NearestName(std::string_view typed, const std::vector<std::string>& known) {
  constexpr std::size_t kFarthest = 2;
  if (typed.size() < 3 || typed.size() > 64) return std::nullopt;
  std::optional<std::string> best;
  std::size_t bestDistance = kFarthest + 1;
  for (const std::string& name : known) {
    const std::size_t distance = EditDistance(typed, name);
    if (distance == 0) return std::nullopt;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = name;
    }
  }
  return best;
}
