// How much of a line the reading takes: the DOS library's text mode read
// a line into a buffer of 255 bytes, so a line read delivers at most 254
// characters and the rest comes as the next line.
#pragma once

#include <cstddef>

namespace tallymap {

constexpr std::size_t kMaxLineChars = 254;

}  // namespace tallymap
