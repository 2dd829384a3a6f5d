// Where a byte of a map's text stands, as an editor shows it.
#pragma once

#include <cstdint>

namespace tallymap {

// The line (the line feeds before the byte, plus one) and the column (the
// bytes since the line's start, plus one). Line 0 is no place: a position
// that was never counted.
struct TextPosition {
  std::uint64_t line = 0;
  std::uint32_t column = 0;

  bool operator<(const TextPosition& other) const {
    return line != other.line ? line < other.line : column < other.column;
  }
  bool operator==(const TextPosition& other) const { return line == other.line && column == other.column; }
};

}  // namespace tallymap
