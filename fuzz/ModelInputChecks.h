#pragma once
// What the fuzz targets of the model's readers hold each input to. Each
// returns an empty string when the input passed, else what went wrong.
#include <cstddef>
#include <cstdint>
#include <string>

// The run file reader on any text: it answers with a description or with an
// error naming the file; a description it gives keeps the ranges the manual
// promises (a power-of-two grid, positive lengths and widths, at least two
// traces, a tolerance in (0, 0.1]). Tables it names are looked up in a
// folder that does not exist, so only absolute paths reach files.
std::string CheckRunFileInput(const uint8_t* data, std::size_t size);

// The table readers on any text: the number table (both shapes the run file
// asks for) gives rows of the promised width, finite, its first column
// rising; the shot spectrum gives its rows in order and reads back to the
// same bits after writing.
std::string CheckTableInput(const uint8_t* data, std::size_t size);
