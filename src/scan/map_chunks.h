// A big map on several threads: cut into chunks at line starts, each chunk
// read and scanned on its own, the chunks folded in map order into the
// store that one thread's scan gives, byte for byte.
#pragma once

#include <cstdint>

#include "read/map_input.h"
#include "read/map_stream.h"
#include "tally/tally_store.h"

namespace tallymap {

// Below this size a map is scanned on one thread: starting threads and
// folding costs more than it saves (bench/NOTES.md).
constexpr std::uint64_t kThreadedScanBytes = std::uint64_t{2} << 20;

// Scans bytes [0, size) of `file`, map text read with `read_at`, on up to
// `jobs` threads, and counts into the store as scan_map would, or fails as
// a read of it failed. A map with no place to cut is scanned on this
// thread alone, read as `reading` says.
Done scan_map_in_chunks(const MapFile& file, std::uint64_t size, int jobs, TallyStore& store,
                        MapReading reading = MapReading::kInTurn);

}  // namespace tallymap
