// One look at a line answers all of the scanner's text tests: which
// classname pattern of each category it holds, and which key test texts.
// Every pattern and key is a case-sensitive substring test anywhere in the
// line; the matcher finds them all in a single pass, built once from the
// class tables.
#pragma once

#include <cstddef>
#include <cstdint>

#include "read/byte_marks.h"
#include "read/map_stream.h"
#include "tally/tally_store.h"

namespace tallymap {

struct LineMatch {
  // Per category: the list index of the last pattern, in list order, that
  // the line holds; -1 when it holds none.
  int pattern_index[kCategoryCount];
  // The row that pattern selects, or -1.
  int rows[kCategoryCount];
  // Bit i is set when the line holds the text of key test i.
  std::uint32_t keys;
};

// The matches of a line whose filter pairs the map stream has marked
// (MapLine::pair_bits): only the needles of those pairs are compared.
void match_line_pairs(const MapLine& line, LineMatch& match);

// Byte pairs of which every pattern and key text holds one: a line without
// any of them holds no text of the tables. The map stream marks them.
extern const PairFilter kLineFilter;

}  // namespace tallymap
