#pragma once
// A table of a results file made row by row while a run goes on: each row
// (one trace) is stored at once as the file will hold it, shuffled, deflated
// and checksummed into one chunk (results/ChunkCompression.h), in a scratch
// file beside the target that has no name (results/ScratchFile.h). The run
// then keeps no rows in memory; WriteResults takes the stored chunks in row
// order, in the calls it makes for rows held in memory, so the finished file
// has the same bytes. A row that could not be compressed is kept as it is
// and goes through the library's own filters (the same values).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "results/ScratchFile.h"

class StreamedTable {
 public:
  // Rows of `columns` elements of elementBytes each; the scratch file goes to
  // folder (else $TMPDIR, else /tmp).
  StreamedTable(const std::string& folder, int columns, std::size_t elementBytes);
  StreamedTable(const StreamedTable&) = delete;
  StreamedTable& operator=(const StreamedTable&) = delete;

  // Appends one row of columns x elementBytes bytes. False (and Error() set)
  // when it could not be stored; later rows are then refused too.
  bool Add(const void* row);

  int Rows() const { return static_cast<int>(m_rows.size()); }
  int Columns() const { return m_columns; }
  std::size_t ElementBytes() const { return m_elementBytes; }
  std::size_t RowBytes() const { return static_cast<std::size_t>(m_columns) * m_elementBytes; }
  // What went wrong, empty while every row was stored.
  const std::string& Error() const { return m_error; }

  // Row r as stored: its chunk, or (compressed false) the row itself.
  bool Read(int r, std::vector<unsigned char>& bytes, bool& compressed) const;

 private:
  struct Stored {
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    bool compressed = true;
  };
  ScratchFile m_file;
  int m_columns = 0;
  std::size_t m_elementBytes = 0;
  std::uint64_t m_end = 0;
  std::vector<Stored> m_rows;
  std::string m_error;
};
