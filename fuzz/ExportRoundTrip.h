#pragma once
// The round trip of "Save Data" that the export fuzzer drives: a small store
// built from arbitrary bytes, written by WriteExport, read back by
// ReadExport, and held to the layout and to the numbers it was built from.
#include <cstddef>
#include <cstdint>
#include <string>

// Empty when every check holds; otherwise what failed.
//
// Byte 0 gives N (0 .. 40), byte 1 M (0 .. 12), byte 2 the mode: bit 0 takes
// one array away (byte 3 says which), so the writer must refuse; bit 1 makes
// the stream take only a prefix of the text (bytes 4 and 5 its length), so
// the writer must report the failure; bit 2 draws each value from a table of
// awkward values (one byte each) instead of from eight raw bytes; bit 3
// first replaces a store as runs do (ExportRoundTrip.cpp, CheckReplacement),
// from bytes 3 to 5, with one allocation failing.
std::string CheckExportRoundTrip(const uint8_t* data, size_t size);
