// What only the tests need of the line matcher: a line searched whole.
#pragma once

#include <cstddef>

#include "scan/line_matcher.h"

namespace tallymap {

// The matches of text[0, size), every position tried, as if every filter
// pair stood everywhere. `text` must be readable up to size + kScanPadding
// bytes (read/map_stream.h).
void match_line(const char* text, std::size_t size, LineMatch& match);

}  // namespace tallymap
