#include "read/map_input.h"

#include <algorithm>
#include <cstring>

namespace tallymap {
namespace {

// The compiled formats: the four bytes that open the file, whether an
// int32 version follows them (and which versions are known, none listed:
// any), and how long the lump directory's entries are. The directory
// follows the ident and the version. In every one the entity lump is lump
// 0, and an entry begins with the lump's offset and length, little-endian
// int32 on every processor.
struct CompiledFormat {
  unsigned char ident[4];
  bool versioned;
  std::int32_t versions[3];
  int version_count;
  std::size_t entry_bytes;
};

constexpr CompiledFormat kCompiledFormats[] = {
    {{29, 0, 0, 0}, false, {}, 0, 8},                 // Quake: the version is the ident
    {{'B', 'S', 'P', '2'}, false, {}, 0, 8},          // Quake's large maps
    {{'2', 'P', 'S', 'B'}, false, {}, 0, 8},          // the same, in its first form
    {{30, 0, 0, 0}, false, {}, 0, 8},                 // Half-Life
    {{'I', 'B', 'S', 'P'}, true, {38, 46, 47}, 3, 8},  // Quake 2; Quake 3 and its heirs
    {{'V', 'B', 'S', 'P'}, true, {}, 0, 16},          // Source: many versions, one layout
};

std::uint32_t little_endian_32(const char* bytes) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes);
  return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
         static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

const CompiledFormat* compiled_format(const MapInput& input) {
  if (input.head_size < 4) return nullptr;
  for (const CompiledFormat& format : kCompiledFormats) {
    if (std::memcmp(input.head, format.ident, 4) == 0) return &format;
  }
  return nullptr;
}

bool fail(MapInput& input, MapFault fault) {
  input.fault = fault;
  return false;
}

// Finds the lump of a compiled map in `format`.
bool find_entity_lump(MapInput& input, const CompiledFormat& format) {
  std::size_t directory = format.versioned ? 8 : 4;
  if (format.versioned && format.version_count > 0) {
    if (input.head_size < 8) return fail(input, MapFault::kHeaderCut);
    input.version = static_cast<std::int32_t>(little_endian_32(input.head + 4));
    const std::int32_t* end = format.versions + format.version_count;
    if (std::find(format.versions, end, input.version) == end) return fail(input, MapFault::kUnknownVersion);
  }
  if (input.head_size < directory + format.entry_bytes) return fail(input, MapFault::kHeaderCut);
  // Offsets and lengths are signed in the formats: read as unsigned, a
  // negative one lies past the end of any file.
  std::uint64_t offset = little_endian_32(input.head + directory);
  std::uint64_t length = little_endian_32(input.head + directory + 4);
  if (input.file.size_known) {
    if (offset > input.file.size) return fail(input, MapFault::kLumpPastEnd);
    if (offset + length > input.file.size) return fail(input, MapFault::kFileEndsInLump);
  }
  input.compiled = true;
  input.lump_next = offset;
  input.lump_end = offset + length;
  return true;
}

// The next bytes of the lump, up to its first NUL.
long read_lump(MapInput& input, char* buffer, std::size_t size) {
  if (input.lump_ended) return 0;
  std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(size, input.lump_end - input.lump_next));
  if (wanted == 0) {
    input.lump_ended = true;
    return 0;
  }
  long n = input.file.read_at(input.file.context, buffer, wanted, input.lump_next);
  if (n < 0) return -1;
  if (n == 0) {
    input.fault = MapFault::kFileEndsInLump;  // it shrank, or it is no file whose size is known
    return -1;
  }
  auto got = static_cast<std::size_t>(n);
  if (const void* nul = std::memchr(buffer, '\0', got)) {
    input.lump_ended = true;
    return static_cast<long>(static_cast<const char*>(nul) - buffer);
  }
  input.lump_next += got;
  return n;
}

// Map text: the head, then the rest of the file in the same read, so that
// the stream's first block is as full as any other.
long read_text(MapInput& input, char* buffer, std::size_t size) {
  if (input.head_failed) return -1;
  std::size_t given = std::min(size, input.head_size - input.head_given);
  std::memcpy(buffer, input.head + input.head_given, given);
  input.head_given += given;
  if (given == size) return static_cast<long>(given);
  long n = input.file.read(input.file.context, buffer + given, size - given);
  if (n < 0) return -1;
  return static_cast<long>(given) + n;
}

}  // namespace

bool open_map_input(MapInput& input, const MapFile& file) {
  input = MapInput{};
  input.file = file;
  while (input.head_size < kMapHeadBytes) {
    long n = file.read(file.context, input.head + input.head_size, kMapHeadBytes - input.head_size);
    if (n < 0) {
      input.head_failed = true;
      return true;
    }
    if (n == 0) break;
    input.head_size += static_cast<std::size_t>(n);
  }
  const CompiledFormat* format = compiled_format(input);
  return format == nullptr || find_entity_lump(input, *format);
}

long read_map_input(void* context, char* buffer, std::size_t size) {
  auto& input = *static_cast<MapInput*>(context);
  return input.compiled ? read_lump(input, buffer, size) : read_text(input, buffer, size);
}

long read_map_range(void* context, char* buffer, std::size_t size) {
  auto& range = *static_cast<MapRange*>(context);
  std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(size, range.end - range.next));
  if (wanted == 0) return 0;
  long n = range.file->read_at(range.file->context, buffer, wanted, range.next);
  if (n <= 0) return -1;  // the file shrank under the run
  range.next += static_cast<std::uint64_t>(n);
  return n;
}

std::string map_fault_reason(const MapInput& input) {
  switch (input.fault) {
    case MapFault::kNone: return "";
    case MapFault::kHeaderCut: return "compiled map header cut short";
    case MapFault::kUnknownVersion: return "IBSP version " + std::to_string(input.version) + " is not known";
    case MapFault::kLumpPastEnd: return "entity lump past the end of the file";
    case MapFault::kFileEndsInLump: return "the file ends before its entity lump does";
  }
  return "";
}

}  // namespace tallymap
