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
  // Cut only where a line opens an entity as editors write one ("{" alone,
  // then a key line), so that a chunk most likely begins at depth 0; else
  // after any LF, where a chunk may begin anywhere inside an entity.
  bool at_entity_starts = true;
};

// The chunk size of a scan on `jobs` threads of a map of `size` bytes.
ChunkPlan plan_chunks(std::uint64_t size, int jobs);

bool scan_map_in_chunks(const MapFile& file, std::uint64_t size, int jobs, TallyStore& store, const ChunkPlan& plan);

}  // namespace tallymap
