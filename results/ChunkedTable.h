#pragma once
// The tables of a results file: M traces of N samples, one chunk per trace,
// shuffled, deflated and checksummed (Fletcher32), and the properties every
// object of the file is made with (no time stamps, so one run gives one file).
#include <cstddef>
#include <functional>
#include <string>

#include "results/Hdf5Handle.h"

class StreamedTable;

// Creation properties of a dataset or group that record no times.
Hdf5Handle TimelessProperties(hid_t propertyClass);

struct TableShape {
  int rows = 0;       // traces
  int columns = 0;    // samples
  // HDF5 dims [rows, columns] with chunks [1, columns]; or, as MATLAB keeps
  // its arrays (the first index fastest), [columns, rows] with chunks
  // [columns, 1], which MATLAB reads as rows x columns. The chunks hold the
  // same bytes either way: one trace.
  bool columnMajor = false;
};

// Where a table's rows come from: rowAt(r) gives row r's first element, or
// streamed holds them as a run stored them, chunk by chunk.
struct TableRows {
  std::function<const void*(int)> rowAt;
  const StreamedTable* streamed = nullptr;
};

// Writes the table into a new dataset `name` of where. Returns the dataset,
// or an invalid handle with error set.
Hdf5Handle WriteTable(hid_t where, const char* name, hid_t fileType, hid_t memoryType, std::size_t elementBytes,
                      const TableShape& shape, const TableRows& rows, std::string& error);

// The threads the tables are compressed on, and the memory it takes beyond
// the file itself for rows of rowBytes.
int TableThreads();
std::size_t TableWriteBytes(std::size_t rowBytes);
