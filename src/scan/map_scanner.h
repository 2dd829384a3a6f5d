// The map scanner: one pass over the map's lines, following entities by a
// brace depth and counting each finished entity into the tally store.
#pragma once

#include <cstddef>

#include "read/map_stream.h"
#include "tally/tally_store.h"

namespace tallymap {

// Reads the map from `read` (called with `context`) to its end, in blocks
// of `block_bytes`, and counts into the store. A failure of the input ends
// it: the store then holds part of the map.
Done scan_map(MapReadFn read, void* context, TallyStore& store, std::size_t block_bytes = kDefaultMapBlockBytes);

}  // namespace tallymap
