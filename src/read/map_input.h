// What the scanner reads of a map file: the whole file when it is map text,
// or the entity lump when it is a compiled map (.bsp). A compiler keeps the
// entities as the same "key" "value" blocks that the editor saved, without
// the brushes, so the lump's bytes get every rule that a map's text gets.
// A compiled map is told by its header, whatever its name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "read/map_stream.h"

namespace tallymap {

// Reads up to `size` bytes at `offset` of the file: how many, 0 at its end.
using MapReadAtFn = Expected<std::size_t> (*)(void* context, char* buffer, std::size_t size, std::uint64_t offset);

// Where a map's bytes come from. `read` reads on from the start (a FIFO
// has nothing else); `read_at` reads a compiled map's lump.
struct MapFile {
  MapReadFn read = nullptr;
  MapReadAtFn read_at = nullptr;
  void* context = nullptr;
  // The size when the map was opened: the map is read up to it, and a
  // file that ends before it shrank while it was read. False for a pipe or
  // a device, which are read to their end, and in order.
  bool size_known = false;
  std::uint64_t size = 0;
};

// The longest header that tells a format: ident, version and the first
// lump entry (Source's entries are 16 bytes).
constexpr std::size_t kMapHeadBytes = 24;

struct MapInput {
  MapFile file;
  // The first bytes of the file, read in order to tell its kind; map text
  // gets them before the rest.
  char head[kMapHeadBytes] = {};
  std::size_t head_size = 0;
  std::size_t head_given = 0;
  Failure head_failure;  // why the read of the head failed, if it did
  std::uint64_t file_next = 0;  // the next byte that file.read gives
  bool compiled = false;
  std::uint64_t lump_next = 0;  // compiled: the next byte of the lump to read
  std::uint64_t lump_end = 0;
  bool lump_ended = false;  // at its length or its first NUL
};

// Whether the map's name asks for a compiled map (e1m1.bsp), which must
// then be one; any other name takes what its header says.
enum class MapKind { kByHeader, kCompiled };

// Reads the head of `file` and finds the entity lump of a compiled map,
// or says why the compiled map cannot be read. A read error of the head is
// left to the first read, as any read error of map text is.
Done open_map_input(MapInput& input, const MapFile& file, MapKind kind = MapKind::kByHeader);

// Whether an opened compiled map is Quake 2's: IBSP, version 38.
bool compiled_for_quake2(const MapInput& input);

// The MapReadFn of the scan: context points at the MapInput. A map that
// ends before its size at open, or inside its lump, fails.
Expected<std::size_t> read_map_input(void* context, char* buffer, std::size_t size);

// Bytes [next, end) of a map file, read where they stand, so that several
// threads can read one file at once: a chunk of a map that is scanned on
// its own.
struct MapRange {
  const MapFile* file = nullptr;
  std::uint64_t next = 0;
  std::uint64_t end = 0;
};

// The MapReadFn of a chunk's scan: context points at the MapRange. A file
// that ends before the range does shrank.
Expected<std::size_t> read_map_range(void* context, char* buffer, std::size_t size);

}  // namespace tallymap
