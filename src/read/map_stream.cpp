#include "read/map_stream.h"
#include "read/map_stream_internal.h"

#include <cerrno>
#include <cstring>
#include <optional>

#include "work/made_ahead.h"

namespace tallymap {
namespace {

constexpr int kEndOfInput = -1;
constexpr int kReadFailed = -2;

// Counts the line feeds of block[from, to), which lie at or after lines_to:
// among the block's special bytes, whose marks are at hand: where they are
// all line feeds, as in most maps, by the marks alone. The last one is then
// looked for from the end.
void count_line_feeds(MapStream& s, std::size_t from, std::size_t to) {
  if (from < to) {
    const std::uint64_t* bits = s.special_bits.data();
    const unsigned char* block = reinterpret_cast<const unsigned char*>(s.block);
    const std::size_t first = from >> 6, last = (to - 1) >> 6;
    const std::uint64_t first_mask = ~std::uint64_t{0} << (from & 63);
    const std::uint64_t last_mask = (to & 63) != 0 ? (std::uint64_t{1} << (to & 63)) - 1 : ~std::uint64_t{0};
    std::uint64_t feeds = 0;
    std::size_t w = first;
    std::uint64_t word = bits[w] & first_mask;
    for (;;) {
      if (w == last) word &= last_mask;
      if (!s.block_has_others) {
        for (; word != 0; word &= word - 1) ++feeds;
      } else {
        for (; word != 0; word &= word - 1) {
          feeds += block[(w << 6) + static_cast<std::size_t>(__builtin_ctzll(word))] == kLineFeed;
        }
      }
      if (w == last) break;
      word = bits[++w];
    }
    s.line_feeds += feeds;
    for (w = last + 1; feeds > 0 && w-- > first;) {
      word = bits[w] & (w == first ? first_mask : ~std::uint64_t{0}) & (w == last ? last_mask : ~std::uint64_t{0});
      while (word != 0) {
        const std::size_t i = (w << 6) + 63 - static_cast<std::size_t>(__builtin_clzll(word));
        if (block[i] == kLineFeed) {
          s.line_start = s.block_offset + i + 1;
          feeds = 0;
          break;
        }
        word &= ~(std::uint64_t{1} << (i & 63));
      }
    }
  }
  s.lines_to = s.block_offset + to;
}

// Counts the line feeds of the block from lines_to to `offset`, or to the
// block's end.
void count_lines_to(MapStream& s, std::uint64_t offset) {
  if (offset <= s.lines_to) return;
  const std::uint64_t block_end = s.block_offset + s.end;
  const std::uint64_t to = std::min(offset, block_end);
  const std::uint64_t from = std::max(s.lines_to, s.block_offset);
  if (from < to) count_line_feeds(s, static_cast<std::size_t>(from - s.block_offset), static_cast<std::size_t>(to - s.block_offset));
  s.lines_to = std::max(s.lines_to, to);
}

// Blocks read ahead of the scan, in whole: the reading thread waits when
// they are all read and not yet taken, and is woken when half of them are
// (MadeAhead): enough that the half still to scan outlasts the waking of
// a thread on a machine that shares its cores (bench/NOTES.md).
constexpr std::size_t kBlocksReadAhead = 8;

// Sizes `block` for block_bytes of input. Its bytes are always initialised,
// and only [pos, end) is ever taken as input.
void size_block(BlockBytes& block, std::size_t block_bytes) {
  if (block.storage.size() == block_bytes + kScanPadding + kPageBytes) return;
  block.storage.assign(block_bytes + kScanPadding + kPageBytes, '\0');
  auto address = reinterpret_cast<std::uintptr_t>(block.storage.data());
  block.bytes = block.storage.data() + (kPageBytes - address % kPageBytes) % kPageBytes;
}

}  // namespace

struct ReadAhead {
  struct Slot {
    BlockBytes block;
    Expected<std::size_t> got = std::size_t{0};  // what its read gave
  };
  explicit ReadAhead(const MapStream& s) : slots(kBlocksReadAhead) {
    for (Slot& slot : slots) size_block(slot.block, s.block_bytes);
    // The stream's fields are the scan's: the reading thread keeps copies
    // of what it reads by.
    maker.emplace(slots.size(), [this, read = s.read, context = s.context, size = s.block_bytes](std::size_t slot) {
      Slot& made = slots[slot];
      made.got = read(context, made.block.bytes, size);
      return made.got && *made.got > 0;
    });
  }
  std::vector<Slot> slots;
  std::optional<MadeAhead> maker;  // last, so that its thread stops before the slots go
};

void ReadAheadDeleter::operator()(ReadAhead* ahead) const { delete ahead; }

namespace {

// The next bytes of the input in s.block: how many, 0 at its end.
Expected<std::size_t> next_block(MapStream& s) {
  if (!s.ahead) return s.read(s.context, s.block, s.block_bytes);
  std::optional<std::size_t> slot = s.ahead->maker->take();
  if (!slot) return std::size_t{0};
  ReadAhead::Slot& taken = s.ahead->slots[*slot];
  s.block = taken.block.bytes;
  return taken.got;
}

bool refill(MapStream& s) {
  if (s.source_done) return false;
  if (s.counts_lines) count_lines_to(s, s.block_offset + s.end);
  s.block_offset += s.end;
  Expected<std::size_t> n = next_block(s);
  s.pos = 0;
  if (!n || *n == 0) {
    s.end = 0;
    s.source_done = true;
    if (!n) s.failure = n.failure();
    return false;
  }
  s.end = *n;
  mark_bytes(s.block, s.end, *s.filter, s.special_bits.data(), s.pair_bits.data(), s.event_bits.data());
  if (s.counts_lines) {
    s.block_has_others = false;
    for (unsigned char other : kSpecialBytes) {
      if (other != kLineFeed && std::memchr(s.block, other, s.end) != nullptr) s.block_has_others = true;
    }
  }
  // The byte after a block's last CR is not known yet: such a CR is an
  // event, whose line the byte-by-byte path reads.
  if (s.block[s.end - 1] == kCarriageReturn) s.event_bits[(s.end - 1) >> 6] |= std::uint64_t{1} << ((s.end - 1) & 63);
  return true;
}

int next_byte(MapStream& s) {
  if (s.pos == s.end && !refill(s)) return s.failure ? kReadFailed : kEndOfInput;
  return static_cast<unsigned char>(s.block[s.pos++]);
}

void deliver(const char* text, std::size_t taken, MapLine& line, std::uint64_t offset) {
  line.offset = offset;
  const void* nul = std::memchr(text, '\0', taken);
  std::size_t size = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - text) : taken;
  if (size > 0 && text[size - 1] == kLineFeed) --size;
  line.text = text;
  line.size = size;
}

}  // namespace

namespace map_stream_detail {

// Byte by byte, for every line the fast path does not take: lines that
// cross a block, and lines with a lone CR, a Ctrl-Z, a NUL or no room.
bool read_line_bytewise(MapStream& s, MapLine& line) {
  std::size_t taken = 0;
  std::uint64_t offset = 0;
  for (;;) {
    int c = next_byte(s);
    if (taken == 0) offset = s.block_offset + s.pos - (s.pos > 0 ? 1 : 0);
    // The DOS library dropped a CR and took the next byte as it came, so of
    // two CRs in a row the second one stays in the line.
    if (c == kCarriageReturn) c = next_byte(s);
    if (c == kReadFailed) {
      s.ended = true;
      return false;
    }
    if (c == kEndOfInput || c == kCtrlZ) {
      // Ctrl-Z ends the line being read; at a line's start it ends the input.
      if (taken == 0) {
        s.ended = true;
        s.ended_by_mark = c == kCtrlZ;
        return false;
      }
      break;
    }
    s.line[taken++] = static_cast<char>(c);
    if (c == kLineFeed || taken == kMaxLineChars) break;
  }
  deliver(s.line, taken, line, offset);
  line.continues = taken == kMaxLineChars && line.size == taken;
  // A copied line is marked on its own; its buffer is padded for that.
  std::uint64_t specials[kLineBitWords + 1] = {}, events[kLineBitWords + 1] = {};
  mark_bytes(s.line, line.size, *s.filter, specials, s.line_pair_bits, events);
  line.pair_bits = s.line_pair_bits;
  line.pair_bits_offset = 0;
  line.may_match = line.size >= 2 && any_bit(line.pair_bits, 0, line.size - 1);
  return true;
}

}  // namespace map_stream_detail

void open_map_stream(MapStream& stream, MapReadFn read, void* context, const PairFilter& filter,
                     std::size_t block_bytes, MapReading reading) {
  stream.ahead.reset();  // its thread stopped, which read by the last source
  stream.read = read;
  stream.context = context;
  stream.block_bytes = std::max<std::size_t>(block_bytes, 1);
  // Reopening with the same size keeps the block and the bits.
  if (stream.special_bits.size() != stream.block_bytes / 64 + 2) {
    // A word of bits for every 64 bytes begun, which the marker writes,
    // and one to spare; the events seven more, for next_event.
    stream.special_bits.assign(stream.block_bytes / 64 + 2, 0);
    stream.pair_bits.assign(stream.block_bytes / 64 + 2, 0);
    stream.event_bits.assign(stream.block_bytes / 64 + 9, 0);
  }
  // Read ahead, nothing looks at the block until the first read: it is
  // then empty.
  if (reading == MapReading::kAhead) {
    stream.ahead.reset(new ReadAhead(stream));
  } else {
    size_block(stream.own, stream.block_bytes);
  }
  stream.block = stream.own.bytes;
  stream.filter = &filter;
  stream.block_offset = 0;
  stream.counts_lines = false;
  stream.reads_long_lines = false;
  stream.lines_to = stream.line_feeds = stream.line_start = 0;
  stream.ended_by_mark = false;
  stream.pos = stream.end = 0;
  stream.source_done = stream.ended = false;
  stream.failure = Failure{};
}

void map_stream_detail::skip_quiet_lines_from(MapStream& s) {
  // The line that holds the next event begins after the last LF before it.
  // Between here and there every special byte is an LF, or a CR before an
  // LF (a lone CR, a Ctrl-Z and a NUL are events), so the lines passed over
  // are exactly those that read_map_line would deliver.
  std::size_t event = next_event(s, s.pos, s.end);
  std::size_t last_end = last_bit(s.special_bits.data(), s.pos, event);
  std::size_t start = last_end < event ? last_end + 1 : s.pos;
  if (s.reads_long_lines) {
    // The first line of those passed over whose first special byte (its
    // LF, or the CR before it) stands kMaxLineChars or more from its start
    // is one that read_map_line cuts: it is read, piece by piece.
    std::size_t line_start = s.pos;
    for (std::size_t p = next_bit(s.special_bits.data(), s.pos, start); p < start;
         p = next_bit(s.special_bits.data(), p + 1, start)) {
      if (p - line_start >= kMaxLineChars) break;
      if (s.block[p] == kLineFeed) line_start = p + 1;
    }
    s.pos = std::min(line_start, start);
    return;
  }
  // A longer line comes in pieces of kMaxLineChars; those before the event
  // are passed over too.
  start += (event - start) / kMaxLineChars * kMaxLineChars;
  s.pos = start;
}

void count_map_lines(MapStream& s, std::uint64_t line_feeds_before) {
  s.counts_lines = true;
  s.line_feeds = line_feeds_before;
}

TextPosition position_of(MapStream& s, std::uint64_t offset) {
  if (!s.counts_lines) return {};
  count_lines_to(s, offset);
  return {s.line_feeds + 1, static_cast<std::uint32_t>(offset - std::min(offset, s.line_start) + 1)};
}

std::uint64_t line_feeds_read(MapStream& s) {
  // Up to where the reading stopped: a Ctrl-Z may end the input before its
  // bytes do.
  count_lines_to(s, s.block_offset + s.pos);
  return s.line_feeds;
}

Expected<std::size_t> read_memory_source(void* context, char* buffer, std::size_t size) {
  auto* source = static_cast<MemorySource*>(context);
  const Failure failed(FailureCode::kMapNotRead, EIO);
  if (source->pos >= source->fail_at) return failed;
  std::size_t limit = std::min(source->size, source->fail_at);
  std::size_t n = std::min(size, limit - std::min(limit, source->pos));
  if (n == 0 && source->pos >= source->size) return std::size_t{0};
  std::memcpy(buffer, source->data + source->pos, n);
  source->pos += n;
  return n;
}

Expected<std::size_t> read_memory_source_at(void* context, char* buffer, std::size_t size, std::uint64_t offset) {
  auto* source = static_cast<MemorySource*>(context);
  const Failure failed(FailureCode::kMapNotRead, EIO);
  if (offset >= source->fail_at) return failed;
  std::size_t limit = std::min(source->size, source->fail_at);
  if (offset >= limit) return offset >= source->size ? Expected<std::size_t>(std::size_t{0}) : failed;
  std::size_t n = std::min<std::size_t>(size, limit - static_cast<std::size_t>(offset));
  std::memcpy(buffer, source->data + offset, n);
  return n;
}

}  // namespace tallymap
