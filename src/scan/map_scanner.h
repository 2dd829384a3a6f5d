// The map scanner: one pass over the map's lines, following entities by a
// brace depth and counting each finished entity into the tally store.
#pragma once

#include <cstddef>

#include <vector>

#include "read/compiled_geometry.h"
#include "read/map_stream.h"
#include "tally/tally_store.h"

namespace tallymap {

// Reads the map from `read` (called with `context`) to its end, in blocks
// of `block_bytes`, and counts into the store. A failure of the input ends
// it: the store then holds part of the map. The maps of a run on threads
// share their memory: once the spawn list has grown past the bytes
// granted, the scan asks `growth` for kSpawnGrant more (or what it grew
// by, if more), and may wait there.
Done scan_map(MapReadFn read, void* context, TallyStore& store, std::size_t block_bytes = kDefaultMapBlockBytes,
              MapReading reading = MapReading::kInTurn, const SpawnGrowth& growth = {});

// A compiled map's models in the picture of a store that keeps entities:
// model 0 is the world's outline, and each entity that names a model by
// its "model" "*N" gets its outline and bounds.
void add_compiled_outlines(TallyStore& store, const std::vector<ModelShape>& models);

}  // namespace tallymap
