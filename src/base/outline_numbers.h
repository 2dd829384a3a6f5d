// Closed outlines seen from above, as numbers: one after another, each its
// count of points, then each point's x and y in whole map units, y up as
// the map has it. What the scan and a compiled map's geometry give, and
// the picture draws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tallymap {

using OutlineNumbers = std::vector<std::int32_t>;

// Starts an outline at the end of `numbers`; returns where its count stands.
inline std::size_t begin_outline(OutlineNumbers& numbers) {
  numbers.push_back(0);
  return numbers.size() - 1;
}

// Adds a point to the outline whose count stands at `outline`.
inline void add_outline_point(OutlineNumbers& numbers, std::size_t outline, std::int32_t x, std::int32_t y) {
  numbers.push_back(x);
  numbers.push_back(y);
  ++numbers[outline];
}

// Calls visit(xy, count) for each outline of `numbers` in [at, end), xy
// holding its 2 * count numbers; stops at a count that runs past `end`.
template <typename Visit>
void for_each_outline(const std::int32_t* at, const std::int32_t* end, Visit visit) {
  while (at < end) {
    const auto count = static_cast<std::size_t>(*at++);
    if (count > static_cast<std::size_t>(end - at) / 2) return;
    visit(at, count);
    at += 2 * count;
  }
}

}  // namespace tallymap
