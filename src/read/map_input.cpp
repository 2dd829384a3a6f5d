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

}  // namespace

bool compiled_for_quake2(const MapInput& input) {
  return input.compiled && input.head_size >= 8 && std::memcmp(input.head, "IBSP", 4) == 0 &&
         little_endian_32(input.head + 4) == 38;
}

namespace {

Failure fail(FailureCode code, std::int64_t value) { return Failure(code, 0, std::to_string(value)); }

// Finds the lump of a compiled map in `format`.
Done find_entity_lump(MapInput& input, const CompiledFormat& format) {
  std::size_t directory = format.versioned ? 8 : 4;
  if (format.versioned && format.version_count > 0) {
    if (input.head_size < 8) return Failure(FailureCode::kHeaderCut);
    auto version = static_cast<std::int32_t>(little_endian_32(input.head + 4));
    const std::int32_t* end = format.versions + format.version_count;
    if (std::find(format.versions, end, version) == end) return fail(FailureCode::kUnknownVersion, version);
  }
  if (input.head_size < directory + format.entry_bytes) return Failure(FailureCode::kHeaderCut);
  // Offsets and lengths are signed int32 in every format, so no lump of a
  // compiled map ends past 2^31 - 1 bytes.
  auto offset = static_cast<std::int32_t>(little_endian_32(input.head + directory));
  auto length = static_cast<std::int32_t>(little_endian_32(input.head + directory + 4));
  if (offset < 0) return fail(FailureCode::kNegativeOffset, offset);
  if (length < 0) return fail(FailureCode::kNegativeLength, length);
  const std::uint64_t end = std::uint64_t(offset) + std::uint64_t(length);
  if (end > std::uint64_t{INT32_MAX}) return fail(FailureCode::kLumpTooLong, static_cast<std::int64_t>(end));
  if (input.file.size_known) {
    if (std::uint64_t(offset) > input.file.size) return Failure(FailureCode::kLumpPastEnd);
    if (end > input.file.size) return Failure(FailureCode::kFileEndsInLump);
  }
  input.compiled = true;
  input.lump_next = std::uint64_t(offset);
  input.lump_end = end;
  return {};
}

// Up to `size` bytes from the file's next byte on, never past its size at
// open: 0 at that size. A file that ends before it shrank.
Expected<std::size_t> read_on(MapInput& input, char* buffer, std::size_t size) {
  if (input.file.size_known) {
    if (input.file_next >= input.file.size) return std::size_t{0};  // it may have grown: read as it was
    size = static_cast<std::size_t>(std::min<std::uint64_t>(size, input.file.size - input.file_next));
  }
  Expected<std::size_t> n = input.file.read(input.file.context, buffer, size);
  if (!n) return n;
  if (*n == 0 && input.file.size_known) return Failure(FailureCode::kMapShrank);
  input.file_next += *n;
  return n;
}

// Up to `size` bytes at `at`, for a file that is read in order (a FIFO,
// which has no offsets): from the head where they stand in it, else read
// on, passing over what lies before them.
Expected<std::size_t> read_in_order(MapInput& input, char* buffer, std::size_t size, std::uint64_t at) {
  if (at < input.head_size) {
    std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(size, input.head_size - at));
    std::memcpy(buffer, input.head + at, n);
    return n;
  }
  while (input.file_next < at) {
    Expected<std::size_t> n =
        read_on(input, buffer, static_cast<std::size_t>(std::min<std::uint64_t>(size, at - input.file_next)));
    if (!n || *n == 0) return n;
  }
  return read_on(input, buffer, size);
}

// The next bytes of the lump, up to its first NUL.
Expected<std::size_t> read_lump(MapInput& input, char* buffer, std::size_t size) {
  if (input.lump_ended) return std::size_t{0};
  std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(size, input.lump_end - input.lump_next));
  if (wanted == 0) {
    input.lump_ended = true;
    return std::size_t{0};
  }
  Expected<std::size_t> n = input.file.size_known
                                ? input.file.read_at(input.file.context, buffer, wanted, input.lump_next)
                                : read_in_order(input, buffer, wanted, input.lump_next);
  if (!n) return n;
  // The lump fit in the file when it was opened: then it shrank. A file
  // without a size simply ended.
  if (*n == 0) return Failure(input.file.size_known ? FailureCode::kMapShrank : FailureCode::kFileEndsInLump);
  const std::size_t got = *n;
  if (const void* nul = std::memchr(buffer, '\0', got)) {
    input.lump_ended = true;
    return static_cast<std::size_t>(static_cast<const char*>(nul) - buffer);
  }
  input.lump_next += got;
  return n;
}

// Map text: the head, then the rest of the file in the same read, so that
// the stream's first block is as full as any other.
Expected<std::size_t> read_text(MapInput& input, char* buffer, std::size_t size) {
  if (input.head_failure) return input.head_failure;
  std::size_t given = std::min(size, input.head_size - input.head_given);
  std::memcpy(buffer, input.head + input.head_given, given);
  input.head_given += given;
  if (given == size) return given;
  Expected<std::size_t> n = read_on(input, buffer + given, size - given);
  if (!n) return n;
  return given + *n;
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

Done open_map_input(MapInput& input, const MapFile& file, MapKind kind) {
  input = MapInput{};
  input.file = file;
  while (input.head_size < kMapHeadBytes) {
    std::size_t wanted = kMapHeadBytes - input.head_size;
    if (file.size_known) wanted = static_cast<std::size_t>(std::min<std::uint64_t>(wanted, file.size - input.head_size));
    if (wanted == 0) break;
    Expected<std::size_t> n = file.read(file.context, input.head + input.head_size, wanted);
    if (!n) {
      input.head_failure = n.failure();
      return {};  // the first read gives the read's own error
    }
    if (*n == 0) break;  // a file shorter than at open is found by read_on
    input.head_size += *n;
  }
  input.file_next = input.head_size;
  const CompiledFormat* format = compiled_format(input);
  if (format != nullptr) return find_entity_lump(input, *format);
  if (kind != MapKind::kCompiled) return {};
  return Failure(FailureCode::kNotCompiled, 0,
                 input.head_size == 0 ? "the file is empty" : "its header is " + header_bytes(input));
}

Expected<std::size_t> read_map_input(void* context, char* buffer, std::size_t size) {
  auto& input = *static_cast<MapInput*>(context);
  return input.compiled ? read_lump(input, buffer, size) : read_text(input, buffer, size);
}

Expected<std::size_t> read_map_range(void* context, char* buffer, std::size_t size) {
  auto& range = *static_cast<MapRange*>(context);
  std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(size, range.end - range.next));
  if (wanted == 0) return std::size_t{0};
  Expected<std::size_t> n = range.file->read_at(range.file->context, buffer, wanted, range.next);
  if (!n) return n;
  if (*n == 0) return Failure(FailureCode::kMapShrank);  // under the run
  range.next += *n;
  return n;
}

}  // namespace tallymap
