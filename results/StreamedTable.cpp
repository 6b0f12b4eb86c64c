/*
 * Appends rows of one fixed length to an unnamed scratch file and reads them back by index. Add
 * writes at m_end and notes the offset, size and form in m_rows, where Read looks them up. The
 * first failure stays in m_error, which Add tests before anything else, so a failed table takes no
 * further rows.
 */
#include "results/StreamedTable.h"

#include <bit>
#include <cerrno>
#include <cstring>
#include <new>

#include "results/ChunkCompression.h"

StreamedTable::StreamedTable(const std::string& folder, int columns, std::size_t elementBytes)
    : m_file(folder), m_columns(columns), m_elementBytes(elementBytes) {
  // Its name goes at once: a run that is killed leaves nothing behind.
  m_file.Unlink();
  if (!m_file.Valid())
    m_error = std::string("no folder takes a scratch file for the traces (") + std::strerror(errno) + ")";
  else if (columns <= 0 || elementBytes == 0)
    m_error = "a table of no columns";
}

bool StreamedTable::Add(const void* row) {
  if (!m_error.empty()) return false;
  const auto* bytes = static_cast<const unsigned char*>(row);
  const std::size_t rowBytes = RowBytes();
  try {
    // The chunks the file takes straight are made on a little-endian machine only, as WriteTable makes them.
    std::vector<unsigned char> chunk;
    if (std::endian::native == std::endian::little) chunk = ShuffleDeflateAndCheck(bytes, rowBytes, m_elementBytes);
    // An empty chunk means the row goes in as it came, with size rowBytes and compressed false.
    Stored stored{m_end, chunk.empty() ? rowBytes : chunk.size(), !chunk.empty()};
    const unsigned char* data = chunk.empty() ? bytes : chunk.data();
    if (!m_file.WriteAt(data, stored.size, static_cast<long long>(m_end))) {
      m_error = std::string("cannot store a trace in the scratch file (") + std::strerror(errno) + ")";
      return false;
    }
    // The row is entered only after its write succeeded. Chunks of 300 and 200 bytes get offsets 0
    // and 300 and leave m_end at 500.
    m_rows.push_back(stored);
    m_end += stored.size;
  } catch (const std::bad_alloc&) {
    m_error = "out of memory while storing a trace";
    return false;
  }
  return true;
}

bool StreamedTable::Read(int r, std::vector<unsigned char>& bytes, bool& compressed) const {
  if (r < 0 || r >= Rows()) return false;
  const Stored& stored = m_rows[static_cast<std::size_t>(r)];
  bytes.resize(static_cast<std::size_t>(stored.size));
  compressed = stored.compressed;
  return m_file.ReadAt(bytes.data(), bytes.size(), static_cast<long long>(stored.offset));
}
