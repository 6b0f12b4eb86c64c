#include "results/ChunkedTable.h"

#include <algorithm>
#include <bit>
#include <thread>

#include "results/ChunkCompression.h"
#include "results/StreamedTable.h"

namespace {

constexpr std::size_t kChunkBytesLimit = std::size_t{1} << 30;  // HDF5's own limit is 4 GB per chunk

}  // namespace

Hdf5Handle TimelessProperties(hid_t propertyClass) {
  Hdf5Handle properties(H5Pcreate(propertyClass), H5Pclose);
  if (properties.Valid()) H5Pset_obj_track_times(properties.Id(), 0);
  return properties;
}

int TableThreads() { return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u)); }

std::size_t TableWriteBytes(std::size_t rowBytes) {
  // The batch of chunks here, the library's chunk cache and its metadata.
  return RowCompressionBytes(rowBytes, TableThreads()) + rowBytes + (std::size_t{8} << 20);
}

Hdf5Handle WriteTable(hid_t where, const char* name, hid_t fileType, hid_t memoryType, std::size_t elementBytes,
                      const TableShape& shape, const TableRows& rows, std::string& error) {
  const auto fail = [&](const std::string& what) {
    if (error.empty()) error = "the HDF5 library could not write " + what;
    return Hdf5Handle();
  };
  const hsize_t rowCount = static_cast<hsize_t>(shape.rows), columns = static_cast<hsize_t>(shape.columns);
  const int rowAxis = shape.columnMajor ? 1 : 0;  // the HDF5 dimension that counts traces
  hsize_t dims[2] = {rowCount, columns};
  if (shape.columnMajor) std::swap(dims[0], dims[1]);
  Hdf5Handle space(H5Screate_simple(2, dims, nullptr), H5Sclose);
  Hdf5Handle properties = TimelessProperties(H5P_DATASET_CREATE);
  const std::size_t rowBytes = static_cast<std::size_t>(columns) * elementBytes;
  const bool chunked = rowCount > 0 && columns > 0 && rowBytes <= kChunkBytesLimit;
  const StreamedTable* streamed = rows.streamed;
  if (streamed != nullptr && (streamed->Rows() != shape.rows || streamed->RowBytes() != rowBytes))
    return fail(std::string(name) + " (its streamed rows are not the table's)");
  if (chunked) {
    hsize_t chunk[2] = {columns, columns};
    chunk[rowAxis] = 1;
    H5Pset_chunk(properties.Id(), 2, chunk);
    // The exponent bytes of neighbouring samples agree: shuffled, they deflate.
    H5Pset_shuffle(properties.Id());
    H5Pset_deflate(properties.Id(), 1);
    // Last in the pipeline: a damaged chunk is told before it is inflated.
    H5Pset_fletcher32(properties.Id());
  }
  Hdf5Handle set(H5Dcreate2(where, name, fileType, space.Id(), H5P_DEFAULT, properties.Id(), H5P_DEFAULT),
                 H5Dclose);
  if (!set.Valid()) return fail(name);
  const auto storeChunk = [&](int r, const std::vector<unsigned char>& bytes) {
    hsize_t offset[2] = {0, 0};
    offset[rowAxis] = static_cast<hsize_t>(r);
    return H5Dwrite_chunk(set.Id(), H5P_DEFAULT, 0, offset, bytes.size(), bytes.data()) >= 0;
  };
  hsize_t rowDims[2] = {1, columns};
  if (shape.columnMajor) std::swap(rowDims[0], rowDims[1]);
  Hdf5Handle rowSpace(H5Screate_simple(2, rowDims, nullptr), H5Sclose);
  // One row through the library's own filters.
  const auto writeRow = [&](int r, const void* row) {
    hsize_t start[2] = {0, 0};
    start[rowAxis] = static_cast<hsize_t>(r);
    Hdf5Handle fileSpace(H5Dget_space(set.Id()), H5Sclose);
    return H5Sselect_hyperslab(fileSpace.Id(), H5S_SELECT_SET, start, nullptr, rowDims, nullptr) >= 0 &&
           H5Dwrite(set.Id(), memoryType, rowSpace.Id(), fileSpace.Id(), H5P_DEFAULT, row) >= 0;
  };
  if (streamed != nullptr) {
    // The chunks as the run stored them, in row order: the calls below for rows in memory.
    std::vector<unsigned char> bytes;
    for (int r = 0; r < shape.rows; ++r) {
      bool compressed = true;
      if (!streamed->Read(r, bytes, compressed))
        return fail(std::string(name) + " (its trace " + std::to_string(r) + " cannot be read back)");
      if (compressed && !chunked) return fail(std::string(name) + " (a trace too long for one chunk)");
      const bool written = compressed ? storeChunk(r, bytes) : writeRow(r, bytes.data());
      if (!written) return fail(name);
    }
    return set;
  }
  const std::function<const void*(int)>& rowAt = rows.rowAt;
  if (chunked && std::endian::native == std::endian::little) {
    const auto row = [&](int r) { return static_cast<const unsigned char*>(rowAt(r)); };
    if (CompressRowsInOrder(shape.rows, rowBytes, elementBytes, row, storeChunk, TableThreads())) return set;
  }
  // Through the library's own filters, row by row (every row again: the
  // compressed ones above may have stopped part way).
  for (int r = 0; r < shape.rows; ++r)
    if (!writeRow(r, rowAt(r))) return fail(name);
  return set;
}
