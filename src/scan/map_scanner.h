// The map scanner: one pass over the map's lines, following entities by a
// brace depth and counting each finished entity into the tally store.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/map_stream.h"
#include "tally/tally_store.h"

namespace tallymap {

struct PendingEntity {
  int rows[kCategoryCount] = {-1, -1, -1, -1};  // at most one is not -1
  bool deathmatch = false;
  bool coop = false;
  bool worldspawn = false;
  std::int32_t spawnflags = 0;
  Origin origin;  // never reset: 0 0 0 until the first "origin" line
};

struct ScanState {
  std::int32_t depth = 0;
  PendingEntity pending;
  WorldInfo world;  // working copies: the last value of each key, from any entity
};

// Reads the stream to its end and counts into the store.
void scan_map(MapStream& stream, TallyStore& store);

// Handles one line; what scan_map does for every line read. The text must
// be readable up to size + kScanPadding bytes. A line with may_match false
// holds no pattern or key text, and is spared the search for them.
void scan_line(ScanState& state, const MapLine& line, TallyStore& store);

// The value of a `"key"<sep>"value"` line, into a kWorldValueBytes buffer.
void extract_value(const char* text, std::size_t size, char* destination);

// Reads up to `count` numbers as "%d" does, from 1-based `position` on.
// Returns how many were stored; the other targets keep their values.
int read_numbers(const char* text, std::size_t size, std::size_t position,
                 std::int32_t* const targets[], int count);

// Counts and records the pending entity, then clears it.
void commit_entity(PendingEntity& pending, const WorldInfo& world, TallyStore& store);

}  // namespace tallymap
