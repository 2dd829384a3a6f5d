// Text-mode reading of a map file. The classic editors ran under MS-DOS,
// whose C library read text files in text mode: CR bytes dropped, Ctrl-Z as
// the end-of-file mark, and the map tool read lines into a 255-byte buffer.
// This platform has no text mode, so the stream applies those rules itself,
// all of them in read_map_line and nowhere else.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/failure.h"
#include "base/text_position.h"
#include "read/byte_marks.h"
#include "read/line_limit.h"

namespace tallymap {

constexpr std::size_t kDefaultMapBlockBytes = 256 * 1024;
// Every line handed out can be read this many bytes past its end, so that
// the line matcher may load whole vectors without checking the end first.
constexpr std::size_t kScanPadding = 64;
constexpr std::size_t kPageBytes = 4096;
// Words of bits that cover one line.
constexpr std::size_t kLineBitWords = (kMaxLineChars + 63) / 64;

// A source of map bytes: fills `buffer` with up to `size` bytes and returns
// how many, 0 at the end of the input.
using MapReadFn = Expected<std::size_t> (*)(void* context, char* buffer, std::size_t size);

// block_bytes + kScanPadding bytes for a block of the input, starting at a
// page boundary: the kernel copies a read into a page-aligned buffer much
// faster.
struct BlockBytes {
  char* bytes = nullptr;
  std::vector<char> storage;
};

// Who reads a map's blocks: the thread that scans them, each in its turn,
// or a thread of its own, which reads the next blocks while the scan
// marks and takes one (map_stream.cpp). Reading ahead only waits on the
// kernel's copy from the page cache or the disk; the scan stays on one
// thread.
enum class MapReading { kInTurn, kAhead };

struct ReadAhead;
struct ReadAheadDeleter {
  void operator()(ReadAhead* ahead) const;
};

struct MapStream {
  MapReadFn read = nullptr;
  void* context = nullptr;
  std::size_t block_bytes = 0;
  BlockBytes own;  // what the stream reads into in turn
  std::unique_ptr<ReadAhead, ReadAheadDeleter> ahead;  // else the blocks read ahead
  char* block = nullptr;  // the current block: own's, or one read ahead
  std::size_t pos = 0;
  std::size_t end = 0;
  bool source_done = false;  // the source said end or failed
  Failure failure;           // why it failed
  bool ended = false;  // the input has ended; no further line
  bool ended_by_mark = false;  // by a Ctrl-Z at a line's start, not at the end
  // Marks of the current block (read/byte_marks.h), and the byte pairs
  // that make a line worth a closer look.
  std::vector<std::uint64_t> special_bits;
  std::vector<std::uint64_t> pair_bits;
  std::vector<std::uint64_t> event_bits;
  const PairFilter* filter = nullptr;
  // A line that had to be copied, and its pair marks.
  char line[kMaxLineChars + kScanPadding] = {};
  std::uint64_t line_pair_bits[kLineBitWords + 1] = {};
  // The offset in the input of block[0].
  std::uint64_t block_offset = 0;
  // Line numbers, when asked for (count_map_lines): the line feeds before
  // `lines_to`, an offset in the input, and the offset after the last.
  bool counts_lines = false;
  // Lines longer than a line read takes are read, not passed over, for the
  // checks tell of every one (skip_quiet_lines).
  bool reads_long_lines = false;
  bool block_has_others = false;  // special bytes other than line feeds
  std::uint64_t lines_to = 0;
  std::uint64_t line_feeds = 0;
  std::uint64_t line_start = 0;
};


// One line: its text up to its first NUL byte, without the LF that ended it.
// Valid until the next read_map_line on the same stream.
struct MapLine {
  const char* text = nullptr;
  std::size_t size = 0;
  // False only when the line holds none of the filter's byte pairs.
  bool may_match = true;
  // The line was cut at kMaxLineChars, and the next line read is the rest
  // of it (a NUL in the piece ends the line's text, and it goes on no more).
  bool continues = false;
  // Bit pair_bits_offset + i of pair_bits is set when a filter pair starts
  // at text[i] (for i + 1 < size).
  const std::uint64_t* pair_bits = nullptr;
  std::size_t pair_bits_offset = 0;
  // The offset in the input of text[0].
  std::uint64_t offset = 0;
};

// Lines that hold none of the filter's pairs are delivered with may_match
// false. The filter must outlive the stream. Read ahead, `read` is called
// on another thread, one call at a time, until the stream is reopened or
// goes; `context` must outlive that.
void open_map_stream(MapStream& stream, MapReadFn read, void* context, const PairFilter& filter,
                     std::size_t block_bytes = kDefaultMapBlockBytes, MapReading reading = MapReading::kInTurn);

namespace map_stream_detail {
bool read_line_bytewise(MapStream& s, MapLine& line);

// The first event at or after `from`, or `limit`. Past the word of `from`,
// eight words of bits at a step: between a brush's braces its faces span a
// handful of words, which a word at a step passes over in as many turns as
// the faces' texts are long, and the last turn is mispredicted every time;
// eight words (512 bytes) take most brushes in one. The event bits are
// readable seven words past the word of `limit`.
inline std::size_t next_event(const MapStream& s, std::size_t from, std::size_t limit) {
  if (from >= limit) return limit;
  const std::uint64_t* const bits = s.event_bits.data();
  std::size_t w = from >> 6;
  std::uint64_t word = bits[w] & (~std::uint64_t{0} << (from & 63));
  if (word == 0) {
    unsigned held = 0;
    for (++w;; w += 8) {
      if ((w << 6) >= limit) return limit;
      for (unsigned i = 0; i < 8; ++i) held |= static_cast<unsigned>(bits[w + i] != 0) << i;
      if (held != 0) break;
    }
    w += static_cast<std::size_t>(__builtin_ctz(held));
    word = bits[w];
  }
  const std::size_t at = (w << 6) + static_cast<std::size_t>(__builtin_ctzll(word));
  return at < limit ? at : limit;
}

// The first special byte at or after `from`, or `limit`.
inline std::size_t next_special(const MapStream& s, std::size_t from, std::size_t limit) {
  return next_bit(s.special_bits.data(), from, limit);
}

inline bool take_in_place(MapStream& s, std::size_t size, std::size_t next, MapLine& line, bool continues = false) {
  line.text = s.block + s.pos;
  line.offset = s.block_offset + s.pos;
  line.size = size;
  line.continues = continues;
  line.pair_bits = s.pair_bits.data();
  line.pair_bits_offset = s.pos;
  // A pair counts when both of its bytes are in the line.
  line.may_match = size >= 2 && any_bit(line.pair_bits, s.pos, size - 1);
  s.pos = next;
  return true;
}
// Where the next line begins when the special byte at block[k] ends a
// line, as LF or as CR LF (the DOS library dropped the CR and ended the
// line at the LF), all before `end`; else 0, for the line reader's slow
// path.
inline std::size_t after_line_end(const char* block, std::size_t k, std::size_t end) {
  if (block[k] == kLineFeed) return k + 1;
  if (block[k] == kCarriageReturn && k + 1 < end && block[k + 1] == kLineFeed) return k + 2;
  return 0;
}

// Where the next line begins when block[at] begins a line that is a brace
// alone, "{" or "}" with its LF or CR LF, all before `end`; else 0.
inline std::size_t after_brace_line(const char* block, std::size_t at, std::size_t end) {
  if (end - at < 2 || (block[at] != '{' && block[at] != '}')) return 0;
  return after_line_end(block, at + 1, end);
}
}  // namespace map_stream_detail

// Delivers the next line under the text-mode rules, or returns false once
// the input has ended (end of file, Ctrl-Z at the start of a line, or a read
// error, which drops the part of the line read before it).
inline bool read_map_line(MapStream& s, MapLine& line) {
  using namespace map_stream_detail;
  // Once ended, always ended: a Ctrl-Z at a line start leaves bytes in the
  // block that must never be read.
  if (s.ended) return false;
  // Fast path: the whole line lies in the block and ends with LF or CR LF,
  // or fills the 254 characters, with no other special byte in it. The
  // line is then handed out in place.
  if (s.pos < s.end) {
    std::size_t window = s.pos + std::min(s.end - s.pos, kMaxLineChars);
    std::size_t k = next_special(s, s.pos, window);
    if (k < window) {
      if (const std::size_t next = after_line_end(s.block, k, s.end)) return take_in_place(s, k - s.pos, next, line);
    } else if (window - s.pos == kMaxLineChars) {
      return take_in_place(s, kMaxLineChars, window, line, true);
    }
  }
  return read_line_bytewise(s, line);
}

// A line that is a brace alone, "{" or "}" with its LF or CR LF, as brushes
// and entities open and close: the brace, the stream past the line. Else 0,
// and nothing is read. Such a line is what read_map_line would deliver.
inline char take_brace_line(MapStream& s) {
  if (s.ended || s.pos >= s.end) return 0;
  const std::size_t next = map_stream_detail::after_brace_line(s.block, s.pos, s.end);
  if (next == 0) return 0;
  const char brace = s.block[s.pos];
  s.pos = next;
  return brace;
}

// Passes over the quiet lines ahead (as skip_quiet_lines does) and takes
// the line after them, again and again, while that line begins at its
// event and ends in the block, with LF or CR LF, as read_map_line would
// deliver it in place:
//   a brace alone: on_brace(brace), as take_brace_line gives it;
//   a line that begins with a double quote and holds no filter pair:
//     passed over when passes(text, size, key_end) says that it does
//     nothing, key_end being where its second quote stands (or size);
//   any other line that begins with a double quote: delivered in `line`,
//     as read_map_line would deliver it, and the walk returns true.
// Else it stops at the start of the line when that line begins at its
// event (so that skip_quiet_lines does not look for it again), before the
// quiet lines when it does not, or at the block's end; and returns false.
// Where brushes follow each other, a brush is two braces of one walk.
// Neither function may use the stream.
template <typename OnBrace, typename Passes>
inline bool walk_lines(MapStream& s, OnBrace on_brace, Passes passes, MapLine& line) {
  if (s.ended) return false;
  // Kept in locals: on_brace's stores cannot be taken for the stream's.
  const char* const b = s.block;
  const std::size_t end = s.end;
  std::size_t pos = s.pos;
  while (pos < end) {
    const std::size_t e = map_stream_detail::next_event(s, pos, end);
    if (e + 1 >= end) break;
    // The event's line must begin at it: here, or after an LF. Told without
    // a branch, as the two alternate from brace to brace.
    const bool here = e == pos;
    if (!(here | (b[e - !here] == '\n'))) break;
    pos = e;
    const char first = b[e];
    if (first == '{' || first == '}') {
      const std::size_t after = map_stream_detail::after_brace_line(b, e, end);
      if (after == 0) break;
      pos = after;
      on_brace(first);
      continue;
    }
    if (first != '"') break;
    const std::size_t window = e + std::min(end - e, kMaxLineChars);
    const std::size_t k = map_stream_detail::next_special(s, e, window);
    if (k >= window) break;
    const std::size_t next = map_stream_detail::after_line_end(b, k, end);
    if (next == 0) break;
    const std::size_t size = k - e;
    if (!(size >= 2 && any_bit(s.pair_bits.data(), e, size - 1))) {
      // With no pair in the line, its events are its quotes and braces:
      // the next one is where its key ends, when it is a quote.
      std::size_t key_end = next_bit(s.event_bits.data(), e + 1, k);
      if (key_end < k && b[key_end] != '"') key_end = find_byte(b, key_end, k, '"');
      if (passes(b + e, size, key_end - e)) {
        pos = next;
        continue;
      }
    }
    s.pos = pos;
    return map_stream_detail::take_in_place(s, size, next, line);
  }
  s.pos = pos;
  return false;
}

// Line numbers: from here on the stream counts line feeds, for
// position_of, the input's first byte standing after `line_feeds_before`
// of them. Off by default, for the count costs a pass over the bytes.
void count_map_lines(MapStream& s, std::uint64_t line_feeds_before = 0);

// The position of the byte at `offset` of the input, a byte of the line
// last read or after it: offsets asked for must not go back past a line
// feed. A stream that counts no lines gives line 0.
TextPosition position_of(MapStream& s, std::uint64_t offset);

// Every line feed of the input up to where the stream stopped, once it has
// ended: at its end, or at a Ctrl-Z that ended it.
std::uint64_t line_feeds_read(MapStream& s);

// Why the input ended by a failure rather than at its end, if it did.
inline Done map_stream_result(const MapStream& s) { return s.failure ? Done(s.failure) : Done(); }

// Passes over the whole lines ahead that hold no event byte (byte_marks.h):
// no brace, no filter pair, and nothing that the text-mode rules read byte
// by byte. Lines of a brush and most property lines are such lines. The
// next line read is the one that read_map_line would have delivered after
// them. The filter's pairs make key and class lines events.
namespace map_stream_detail {
void skip_quiet_lines_from(MapStream& s);
}

inline void skip_quiet_lines(MapStream& s) {
  if (s.ended || s.pos >= s.end) return;
  // An event in the very next line (a key line, as most calls find) is
  // seen in the bits of one word, without the call.
  unsigned shift = s.pos & 63;
  std::uint64_t events = s.event_bits[s.pos >> 6] >> shift;
  std::uint64_t ends = s.special_bits[s.pos >> 6] >> shift;
  if (events != 0 && (ends == 0 || __builtin_ctzll(events) < __builtin_ctzll(ends))) return;
  map_stream_detail::skip_quiet_lines_from(s);
}

}  // namespace tallymap
