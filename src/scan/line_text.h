// The bytes of a line as the stream hands it out (read/map_stream.h): it
// can be read kScanPadding bytes past its end, so a search may load whole
// words and only then look where the line ends.
#pragma once

#include <cstddef>

#include "read/byte_marks.h"

namespace tallymap {

// The first double quote in text[from, size), or size. Keys end at ragged
// places, which a search of a byte a step mispredicts on every key line.
inline std::size_t next_quote(const char* text, std::size_t from, std::size_t size) {
  return find_byte(text, from, size, '"');
}

}  // namespace tallymap
