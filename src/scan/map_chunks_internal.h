// What only the tests and the fuzz target need of the chunked scan: how
// the map is cut, which they set small enough that every boundary case of
// a small map falls between two chunks.
#pragma once

#include <cstdint>

#include "scan/map_chunks.h"

namespace tallymap {

struct ChunkPlan {
  // About how many bytes a chunk holds.
  std::uint64_t chunk_bytes = 0;
  // Cut only where a line opens an entity or a brush as editors write them
  // ("{" alone, then a key line or a plane line), so that a chunk most
  // likely begins at the depth guessed for it; else after any LF, guessing
  // depth 0, where a chunk may begin anywhere.
  bool at_block_starts = true;
};

// The chunk size of a scan on `jobs` threads of a map of `size` bytes.
ChunkPlan plan_chunks(std::uint64_t size, int jobs);

Done scan_map_in_chunks(const MapFile& file, std::uint64_t size, int jobs, TallyStore& store, const ChunkPlan& plan,
                        MapReading reading = MapReading::kInTurn);

}  // namespace tallymap
