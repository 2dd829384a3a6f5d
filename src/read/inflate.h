// Deflated data (RFC 1951, as a zip archive's members hold it) inflated a
// piece at a time, and the CRC-32 that a zip keeps of each member. With
// zlib where the build has it (inflate_zlib.cpp); a build without it
// reads no deflated data and no archive (inflate_none.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/failure.h"

namespace tallymap {

// Whether this build reads archives.
bool archives_built();

class Inflater {
 public:
  Inflater();
  ~Inflater();
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  // Starts over, at the data's first byte.
  Done restart();

  // Inflates what it can of in[0, in_size) into out[0, out_size): how many
  // bytes it took and gave, and whether the deflated data ended (after
  // which nothing more is taken). Fails on data that is no deflate
  // stream.
  struct Step {
    std::size_t taken = 0;
    std::size_t given = 0;
    bool ended = false;
  };
  Expected<Step> inflate(const char* in, std::size_t in_size, char* out, std::size_t out_size);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The CRC-32 (ISO 3309, as zip keeps it) of `size` bytes, following on
// from `crc` (0 to begin).
std::uint32_t crc32_of(std::uint32_t crc, const char* data, std::size_t size);

}  // namespace tallymap
