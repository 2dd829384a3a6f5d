// Text-mode reading of a map file. The classic editors ran under MS-DOS,
// whose C library read text files in text mode: CR bytes dropped, Ctrl-Z as
// the end-of-file mark, and the map tool read lines into a 255-byte buffer.
// This platform has no text mode, so the stream applies those rules itself,
// all of them in read_map_line and nowhere else.
#pragma once

#include <cstddef>
#include <vector>

namespace tallymap {

constexpr std::size_t kMaxLineChars = 254;  // a line read delivers at most this many
constexpr std::size_t kDefaultMapBlockBytes = 256 * 1024;
// Every line handed out can be read this many bytes past its end, so that
// the line matcher may load whole vectors without checking the end first.
constexpr std::size_t kScanPadding = 64;

constexpr char kCarriageReturn = '\r';
constexpr char kCtrlZ = '\x1a';  // DOS end-of-file mark

// A source of map bytes: fills `buffer` with up to `size` bytes and returns
// how many, 0 at the end of the input, or -1 on a read error.
using MapReadFn = long (*)(void* context, char* buffer, std::size_t size);

struct MapStream {
  MapReadFn read = nullptr;
  void* context = nullptr;
  std::size_t block_bytes = 0;
  std::vector<char> block;  // block_bytes + kScanPadding, allocated at open
  std::size_t pos = 0;
  std::size_t end = 0;
  bool source_done = false;  // the source said end or error
  bool source_failed = false;
  bool ended = false;  // the input has ended; no further line
  char line[kMaxLineChars + kScanPadding] = {};
};

// One line: its text up to its first NUL byte, without the LF that ended it.
// Valid until the next read_map_line on the same stream.
struct MapLine {
  const char* text = nullptr;
  std::size_t size = 0;
};

void open_map_stream(MapStream& stream, MapReadFn read, void* context,
                     std::size_t block_bytes = kDefaultMapBlockBytes);

// Delivers the next line under the text-mode rules, or returns false once
// the input has ended (end of file, Ctrl-Z at the start of a line, or a read
// error, which drops the part of the line read before it).
bool read_map_line(MapStream& stream, MapLine& line);

// Sources. A file descriptor (context points at the int) and a memory span.
long read_file_source(void* context, char* buffer, std::size_t size);

struct MemorySource {
  const char* data = nullptr;
  std::size_t size = 0;
  std::size_t pos = 0;
  std::size_t fail_at = static_cast<std::size_t>(-1);  // report a read error here
};
long read_memory_source(void* context, char* buffer, std::size_t size);

}  // namespace tallymap
