#pragma once
// A reader of the export layout of "Save Data", written from the layout alone
// so that it can hold the writer to it:
//
//   Time scale 1x<N>\n  <N values> \n\n
//   Intensity in the Time domain <M>x<N>  (\n <N values>) x M  \n\n
//   Frequency scale 1x<N>\n  <N values> \n\n
//   Intensity in the Frequency domain <M>x<N>  (\n <N values>) x M
//
// where every value is followed by exactly one blank and the text ends after
// the last blank. Nothing else is accepted: no carriage return, no extra
// blank, no missing or extra value, no header whose counts disagree.
#include <string>
#include <string_view>
#include <vector>

struct ExportBlock {
  int rows = 0;
  int columns = 0;
  std::vector<double> values;           // row by row
  std::vector<std::string_view> texts;  // each value as written, into the input
};

struct ExportTable {
  int sampleCount = 0;  // N
  int traceCount = 0;   // M
  ExportBlock timeAxis, timeTraces, frequencyAxis, spectrumTraces;
};

struct ExportReadResult {
  bool ok = false;
  std::string error;  // what was wrong and at which byte, when !ok
  ExportTable table;
};

ExportReadResult ReadExport(std::string_view text);
