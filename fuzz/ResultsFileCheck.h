#pragma once
// The check the results-file fuzz target runs on each input: the reader
// either names what is wrong or gives data whose every array has the size
// its counts say, which a store then takes (and, for a run file's results
// file, the run's own results for the pictures over wavelength). Returns a
// failure text, or "".
#include <cstddef>
#include <cstdint>
#include <string>

std::string CheckResultsFileInput(const uint8_t* data, size_t size);
