#include "read/map_input.h"

#include <algorithm>
#include <cstdint>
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

// Fails with a value for the reason text.
bool fail(MapInput& input, MapFault fault, std::int64_t value) {
  input.fault_value = value;
  return fail(input, fault);
}

// Finds the lump of a compiled map in `format`.
bool find_entity_lump(MapInput& input, const CompiledFormat& format) {
  std::size_t directory = format.versioned ? 8 : 4;
  if (format.versioned && format.version_count > 0) {
    if (input.head_size < 8) return fail(input, MapFault::kHeaderCut);
    auto version = static_cast<std::int32_t>(little_endian_32(input.head + 4));
    const std::int32_t* end = format.versions + format.version_count;
    if (std::find(format.versions, end, version) == end) return fail(input, MapFault::kUnknownVersion, version);
  }
  if (input.head_size < directory + format.entry_bytes) return fail(input, MapFault::kHeaderCut);
  // Offsets and lengths are signed int32 in every format, so no lump of a
  // compiled map ends past 2^31 - 1 bytes.
  auto offset = static_cast<std::int32_t>(little_endian_32(input.head + directory));
  auto length = static_cast<std::int32_t>(little_endian_32(input.head + directory + 4));
  if (offset < 0) return fail(input, MapFault::kNegativeOffset, offset);
  if (length < 0) return fail(input, MapFault::kNegativeLength, length);
  const std::uint64_t end = std::uint64_t(offset) + std::uint64_t(length);
  if (end > std::uint64_t{INT32_MAX}) return fail(input, MapFault::kLumpTooLong, static_cast<std::int64_t>(end));
  if (input.file.size_known) {
    if (std::uint64_t(offset) > input.file.size) return fail(input, MapFault::kLumpPastEnd);
    if (end > input.file.size) return fail(input, MapFault::kFileEndsInLump);
  }
  input.compiled = true;
  input.lump_next = std::uint64_t(offset);
  input.lump_end = end;
  return true;
}

// Up to `size` bytes from the file's next byte on, never past its size at
// open: 0 at that size. A file that ends before it shrank.
long read_on(MapInput& input, char* buffer, std::size_t size) {
  if (input.file.size_known) {
    if (input.file_next >= input.file.size) return 0;  // it may have grown: read as it was
    size = static_cast<std::size_t>(std::min<std::uint64_t>(size, input.file.size - input.file_next));
  }
  long n = input.file.read(input.file.context, buffer, size);
  if (n == 0 && input.file.size_known) {
    input.fault = MapFault::kFileShrank;
    return -1;
  }
  if (n > 0) input.file_next += static_cast<std::uint64_t>(n);
  return n;
}

// Up to `size` bytes at `at`, for a file that is read in order (a FIFO,
// which has no offsets): from the head where they stand in it, else read
// on, passing over what lies before them.
long read_in_order(MapInput& input, char* buffer, std::size_t size, std::uint64_t at) {
  if (at < input.head_size) {
    std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(size, input.head_size - at));
    std::memcpy(buffer, input.head + at, n);
    return static_cast<long>(n);
  }
  while (input.file_next < at) {
    long n = read_on(input, buffer, static_cast<std::size_t>(std::min<std::uint64_t>(size, at - input.file_next)));
    if (n <= 0) return n;
  }
  return read_on(input, buffer, size);
}

// The next bytes of the lump, up to its first NUL.
long read_lump(MapInput& input, char* buffer, std::size_t size) {
  if (input.lump_ended) return 0;
  std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(size, input.lump_end - input.lump_next));
  if (wanted == 0) {
    input.lump_ended = true;
    return 0;
  }
  long n = input.file.size_known ? input.file.read_at(input.file.context, buffer, wanted, input.lump_next)
                                 : read_in_order(input, buffer, wanted, input.lump_next);
  if (n < 0) return -1;
  if (n == 0) {
    // The lump fit in the file when it was opened: then it shrank. A file
    // without a size simply ended.
    input.fault = input.file.size_known ? MapFault::kFileShrank : MapFault::kFileEndsInLump;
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
  long n = read_on(input, buffer + given, size - given);
  if (n < 0) return -1;
  return static_cast<long>(given) + n;
}

// "7B 0A 22 63": the first bytes of a file that is no compiled map.
std::string header_bytes(const MapInput& input) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string text;
  for (std::size_t i = 0; i < std::min<std::size_t>(input.head_size, 4); ++i) {
    auto byte = static_cast<unsigned char>(input.head[i]);
    if (i > 0) text += ' ';
    text += kHex[byte >> 4];
    text += kHex[byte & 15];
  }
  return text;
}

}  // namespace

bool open_map_input(MapInput& input, const MapFile& file, MapKind kind) {
  input = MapInput{};
  input.file = file;
  while (input.head_size < kMapHeadBytes) {
    std::size_t wanted = kMapHeadBytes - input.head_size;
    if (file.size_known) wanted = static_cast<std::size_t>(std::min<std::uint64_t>(wanted, file.size - input.head_size));
    if (wanted == 0) break;
    long n = file.read(file.context, input.head + input.head_size, wanted);
    if (n < 0) {
      input.head_failed = true;
      return true;  // the first read gives the read's own error
    }
    if (n == 0) break;  // a file shorter than at open is found by read_on
    input.head_size += static_cast<std::size_t>(n);
  }
  input.file_next = input.head_size;
  const CompiledFormat* format = compiled_format(input);
  if (format == nullptr) return kind != MapKind::kCompiled || fail(input, MapFault::kNotCompiled);
  return find_entity_lump(input, *format);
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
    case MapFault::kNotCompiled:
      return input.head_size == 0 ? "not a compiled map (the file is empty)"
                                  : "not a compiled map (its header is " + header_bytes(input) + ")";
    case MapFault::kHeaderCut: return "compiled map header cut short";
    case MapFault::kUnknownVersion: return "IBSP version " + std::to_string(input.fault_value) + " is not known";
    case MapFault::kNegativeOffset: return "entity lump offset is negative (" + std::to_string(input.fault_value) + ")";
    case MapFault::kNegativeLength: return "entity lump length is negative (" + std::to_string(input.fault_value) + ")";
    case MapFault::kLumpTooLong:
      return "entity lump ends at byte " + std::to_string(input.fault_value) +
             ", past the 2 GiB that a compiled map's offsets reach";
    case MapFault::kLumpPastEnd: return "entity lump past the end of the file";
    case MapFault::kFileEndsInLump: return "the file ends before its entity lump does";
    case MapFault::kFileShrank: return "the file got shorter while it was read";
  }
  return "";
}

}  // namespace tallymap
