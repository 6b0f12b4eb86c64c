#pragma once
// A folder of its own for one test, made with mkdtemp so that suites run side
// by side (two checkouts, two builds) never share one.
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

inline std::filesystem::path MakeUniqueFolder(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  // mkdtemp wants a plain name: parameterised test names carry '/'.
  for (std::size_t i = std::filesystem::temp_directory_path().string().size() + 1; i < pattern.size(); ++i)
    if (pattern[i] == '/') pattern[i] = '-';
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed for " + pattern);
  return pattern;
}
