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

// Reads up to `size` bytes at `offset` of the file: how many, 0 at its end,
// or -1 on a read error.
using MapReadAtFn = long (*)(void* context, char* buffer, std::size_t size, std::uint64_t offset);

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

// Why a map cannot be read; each has its reason text.
enum class MapFault {
  kNone,
  kNotCompiled,      // a name that asks for a compiled map, and a header of none
  kHeaderCut,        // the file ends inside the header
  kUnknownVersion,   // IBSP with a version that no format has
  kNegativeOffset,   // the lump's offset, a signed int32, is below 0
  kNegativeLength,   // and its length
  kLumpTooLong,      // offset and length end past what an int32 offset reaches
  kLumpPastEnd,      // the lump begins past the file's end
  kFileEndsInLump,   // the file ends before the lump does
  kFileShrank,       // the file ended before the size it had when opened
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
  bool head_failed = false;  // the read of the head failed
  std::uint64_t file_next = 0;  // the next byte that file.read gives
  bool compiled = false;
  std::uint64_t lump_next = 0;  // compiled: the next byte of the lump to read
  std::uint64_t lump_end = 0;
  bool lump_ended = false;  // at its length or its first NUL
  MapFault fault = MapFault::kNone;
  std::int64_t fault_value = 0;  // the version, offset or length at fault
};

// Whether the map's name asks for a compiled map (e1m1.bsp), which must
// then be one; any other name takes what its header says.
enum class MapKind { kByHeader, kCompiled };

// Reads the head of `file` and finds the entity lump of a compiled map.
// False when the compiled map cannot be read (`input.fault` says why); a
// read error of the head is left to the first read, as any read error of
// map text is.
bool open_map_input(MapInput& input, const MapFile& file, MapKind kind = MapKind::kByHeader);

// The MapReadFn of the scan: context points at the MapInput. A compiled
// map that ends inside its lump is a read error, with `fault` set.
long read_map_input(void* context, char* buffer, std::size_t size);

// The reason text of a fault, for the console's reason line; "" for none.
std::string map_fault_reason(const MapInput& input);

// Bytes [next, end) of a map file, read where they stand, so that several
// threads can read one file at once: a chunk of a map that is scanned on
// its own.
struct MapRange {
  const MapFile* file = nullptr;
  std::uint64_t next = 0;
  std::uint64_t end = 0;
};

// The MapReadFn of a chunk's scan: context points at the MapRange. A file
// that ends before the range does is a read error: it shrank.
long read_map_range(void* context, char* buffer, std::size_t size);

}  // namespace tallymap
