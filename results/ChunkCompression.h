#pragma once
// One chunk as HDF5's shuffle + deflate + Fletcher32 filters store it, made
// here instead of by the library: byte planes of the elements (the shuffle
// filter's layout), then a zlib stream, then the library's 32-bit Fletcher
// checksum of those bytes. Any zlib stream inflates, so every reader of the
// file (h5py, MATLAB, Octave, h5dump) decodes it; what we choose is how it is
// made: Huffman coding without match search, which takes the redundancy that
// doubles have (their exponent bytes agree) at several times the speed of
// the library's level 1, whose match search finds nothing in mantissa bytes.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// The stored form of `bytes` bytes of elements of elementSize bytes; empty
// when zlib refused or memory ran out (the caller then writes through the
// library).
std::vector<unsigned char> ShuffleDeflateAndCheck(const unsigned char* data, std::size_t bytes,
                                                  std::size_t elementSize);

// HDF5's Fletcher32 of bytes (16-bit words, big-end first; an odd last byte
// as the high half of a word), as its filter appends it.
std::uint32_t Fletcher32(const unsigned char* data, std::size_t bytes);

// Makes the stored chunks of rows 0 .. rows-1 (rowAt(r): row r's first byte,
// rowBytes long) on up to `threads` threads, a batch at a time, and hands
// each to store(r, chunk) in row order. A thread the system refuses leaves
// the work to those running (at the least the calling one). False when a
// chunk could not be made or store returned false.
using ChunkStore = std::function<bool(int row, const std::vector<unsigned char>& chunk)>;
bool CompressRowsInOrder(int rows, std::size_t rowBytes, std::size_t elementSize,
                         const std::function<const unsigned char*(int)>& rowAt, const ChunkStore& store,
                         int threads);

// The most memory CompressRowsInOrder holds at once for rows of rowBytes.
std::size_t RowCompressionBytes(std::size_t rowBytes, int threads);
