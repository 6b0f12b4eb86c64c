/*
 * Compresses rows of numbers into checksummed chunks on several threads and delivers them in row
 * order. In each batch the workers claim rows from a shared counter and fill one slot per row;
 * once they have joined, the calling thread stores the slots in sequence. A row that fails leaves
 * an empty slot, which ends the run with false. The memory estimate uses the same batch and worker
 * sizes as the loop, so they change together.
 */
#include "results/ChunkCompression.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <limits>
#include <new>
#include <system_error>
#include <thread>

namespace {

// A batch is held in memory while it is stored: keep it near this size.
constexpr std::size_t kBatchBytes = std::size_t{32} << 20;

// Rows of 1 MiB with 4 threads give min(32, 16) = 16; rows of 8 MiB give 4. A row above 32 MiB
// still gets a batch of one. Callers raise threads to at least 1 first, since a batch of 0 would
// never advance the row loop.
int BatchRows(std::size_t rowBytes, int threads) {
  const std::size_t fit = rowBytes == 0 ? 1 : std::max<std::size_t>(1, kBatchBytes / rowBytes);
  return static_cast<int>(std::min<std::size_t>(fit, static_cast<std::size_t>(threads) * 4));
}

int Workers(std::size_t rowBytes, int threads) {
  return std::max(1, std::min(threads, BatchRows(rowBytes, threads)));
}

std::vector<unsigned char> Compress(const unsigned char* data, std::size_t bytes, std::size_t elementSize) {
  // zlib counts bytes in uInt, so the limit of half its range leaves room for output larger than
  // the input.
  if (elementSize == 0 || bytes % elementSize != 0 || bytes > std::numeric_limits<uInt>::max() / 2) return {};
  const std::size_t count = bytes / elementSize;
  std::vector<unsigned char> planes(bytes);
  // Two-byte elements a0 a1 b0 b1 become a0 b0 a1 b1.
  for (std::size_t b = 0; b < elementSize; ++b) {
    unsigned char* plane = planes.data() + b * count;
    for (std::size_t i = 0; i < count; ++i) plane[i] = data[i * elementSize + b];
  }
  z_stream stream{};
  if (deflateInit2(&stream, 1, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK) return {};
  std::vector<unsigned char> out;
  // Caught here as well as in the caller, because the zlib state must be released first.
  try {
    out.resize(deflateBound(&stream, static_cast<uLong>(bytes)) + 4);
  } catch (const std::bad_alloc&) {
    deflateEnd(&stream);
    return {};
  }
  stream.next_out = out.data();
  // The last four bytes are withheld from zlib so that the checksum always fits.
  stream.avail_out = static_cast<uInt>(out.size() - 4);
  // A block per plane: each gets a code of its own, short for the planes of
  // exponents, eight bits for the planes of mantissa bytes.
  int status = Z_OK;
  for (std::size_t b = 0; b < elementSize && status == Z_OK; ++b) {
    stream.next_in = planes.data() + b * count;
    stream.avail_in = static_cast<uInt>(count);
    status = deflate(&stream, b + 1 == elementSize ? Z_FINISH : Z_BLOCK);
  }
  const std::size_t produced = out.size() - 4 - stream.avail_out;
  deflateEnd(&stream);
  // Also covers output space running out before the last plane was finished.
  if (status != Z_STREAM_END) return {};
  // The checksum follows the compressed bytes, least significant byte first.
  const std::uint32_t sum = Fletcher32(out.data(), produced);
  for (int k = 0; k < 4; ++k) out[produced + static_cast<std::size_t>(k)] = static_cast<unsigned char>(sum >> (8 * k));
  out.resize(produced + 4);
  return out;
}

}  // namespace

// Bytes 01 02 03 give sum1 = 0x0102 + 0x0300 = 0x0402 and sum2 = 0x0102 + 0x0402 = 0x0504, so the
// result is 0x05040402.
std::uint32_t Fletcher32(const unsigned char* data, std::size_t bytes) {
  std::uint32_t sum1 = 0, sum2 = 0;
  std::size_t words = bytes / 2;
  // 360 words keep both sums inside 32 bits before they are folded.
  while (words > 0) {
    std::size_t run = std::min<std::size_t>(words, 360);
    words -= run;
    for (; run > 0; --run, data += 2) {
      sum1 += (static_cast<std::uint32_t>(data[0]) << 8) | data[1];
      sum2 += sum1;
    }
    sum1 = (sum1 & 0xffff) + (sum1 >> 16);
    sum2 = (sum2 & 0xffff) + (sum2 >> 16);
  }
  if (bytes % 2 != 0) {
    sum1 += static_cast<std::uint32_t>(*data) << 8;
    sum2 += sum1;
    sum1 = (sum1 & 0xffff) + (sum1 >> 16);
    sum2 = (sum2 & 0xffff) + (sum2 >> 16);
  }
  // One fold can leave a carry: 0x1ffff becomes 0x10000, and only a second fold brings it to 1.
  sum1 = (sum1 & 0xffff) + (sum1 >> 16);
  sum2 = (sum2 & 0xffff) + (sum2 >> 16);
  return (sum2 << 16) | sum1;
}

std::vector<unsigned char> ShuffleDeflateAndCheck(const unsigned char* data, std::size_t bytes,
                                                  std::size_t elementSize) {
  try {
    return Compress(data, bytes, elementSize);
  } catch (const std::bad_alloc&) {
    return {};
  }
}

// For rows of 1,000,000 bytes and 4 threads: 16 chunks of 1,001,064 plus 4 rows of planes,
// 20,017,024 bytes.
std::size_t RowCompressionBytes(std::size_t rowBytes, int threads) {
  threads = std::max(threads, 1);
  // The batch of stored chunks, and each worker's planes.
  const std::size_t chunk = rowBytes + rowBytes / 1000 + 64;
  return static_cast<std::size_t>(BatchRows(rowBytes, threads)) * chunk +
         static_cast<std::size_t>(Workers(rowBytes, threads)) * rowBytes;
}

// rowAt is called from several threads at once, store only from the calling thread. On false,
// earlier rows may already have been stored.
bool CompressRowsInOrder(int rows, std::size_t rowBytes, std::size_t elementSize,
                         const std::function<const unsigned char*(int)>& rowAt, const ChunkStore& store,
                         int threads) {
  threads = std::max(threads, 1);
  const int batch = BatchRows(rowBytes, threads);
  const int workers = Workers(rowBytes, threads);
  std::vector<std::vector<unsigned char>> chunks;
  try {
    chunks.resize(static_cast<std::size_t>(batch));
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (int first = 0; first < rows; first += batch) {
    const int count = std::min(batch, rows - first);
    // Rows are handed out one at a time, so any number of workers covers them.
    std::atomic<int> next{0};
    const auto compress = [&] {
      for (int k = next++; k < count; k = next++)
        chunks[static_cast<std::size_t>(k)] = ShuffleDeflateAndCheck(rowAt(first + k), rowBytes, elementSize);
    };
    std::vector<std::thread> pool;
    try {
      // Reserving first means that adding a thread can't fail by growing the vector while others
      // run.
      pool.reserve(static_cast<std::size_t>(workers));
      for (int worker = 1; worker < workers && worker < count; ++worker) pool.emplace_back(compress);
    } catch (const std::system_error&) {
      // Refused (a process limit, no memory for a stack): fewer threads.
    } catch (const std::bad_alloc&) {
    }
    compress();
    // The workers use this batch's locals by reference, so they must end before the slots are read
    // or the scope closes.
    for (std::thread& thread : pool) thread.join();
    for (int k = 0; k < count; ++k) {
      std::vector<unsigned char>& chunk = chunks[static_cast<std::size_t>(k)];
      if (chunk.empty() || !store(first + k, chunk)) return false;
      // Swapping frees the memory at once, where clear() would keep the capacity.
      std::vector<unsigned char>().swap(chunk);
    }
  }
  return true;
}
