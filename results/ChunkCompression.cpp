#include "results/ChunkCompression.h"

#include <zlib.h>

#include <limits>

std::vector<unsigned char> ShuffleAndDeflate(const unsigned char* data, std::size_t bytes, std::size_t elementSize) {
  if (elementSize == 0 || bytes % elementSize != 0 || bytes > std::numeric_limits<uInt>::max() / 2) return {};
  const std::size_t count = bytes / elementSize;
  std::vector<unsigned char> planes(bytes);
  for (std::size_t b = 0; b < elementSize; ++b) {
    unsigned char* plane = planes.data() + b * count;
    for (std::size_t i = 0; i < count; ++i) plane[i] = data[i * elementSize + b];
  }
  z_stream stream{};
  if (deflateInit2(&stream, 1, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK) return {};
  std::vector<unsigned char> out(deflateBound(&stream, static_cast<uLong>(bytes)));
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  // A block per plane: each gets a code of its own, short for the planes of
  // exponents, eight bits for the planes of mantissa bytes.
  int status = Z_OK;
  for (std::size_t b = 0; b < elementSize && status == Z_OK; ++b) {
    stream.next_in = planes.data() + b * count;
    stream.avail_in = static_cast<uInt>(count);
    status = deflate(&stream, b + 1 == elementSize ? Z_FINISH : Z_BLOCK);
  }
  const std::size_t produced = out.size() - stream.avail_out;
  deflateEnd(&stream);
  if (status != Z_STREAM_END) return {};
  out.resize(produced);
  return out;
}
