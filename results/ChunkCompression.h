#pragma once
// One chunk as HDF5's shuffle + deflate filters store it, made here instead
// of by the library: byte planes of the elements (the shuffle filter's
// layout), then a zlib stream. Any zlib stream inflates, so every reader of
// the file (h5py, MATLAB, h5dump) decodes it; what we choose is how it is
// made: Huffman coding without match search, which takes the redundancy that
// doubles have (their exponent bytes agree) at several times the speed of the
// library's level 1, whose match search finds nothing in mantissa bytes.
#include <cstddef>
#include <vector>

// The stored form of `bytes` bytes of elements of elementSize bytes; empty
// when zlib refused (the caller then writes through the library).
std::vector<unsigned char> ShuffleAndDeflate(const unsigned char* data, std::size_t bytes, std::size_t elementSize);
