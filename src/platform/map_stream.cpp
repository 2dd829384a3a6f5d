#include "platform/map_stream.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tallymap {
namespace {

constexpr int kEndOfInput = -1;
constexpr int kReadFailed = -2;

[[maybe_unused]] bool is_special(unsigned char c) {
  return c == '\n' || c == kCarriageReturn || c == kCtrlZ || c == '\0';
}

// Index of the first LF, CR, Ctrl-Z or NUL in p[0, size), or size. p may be
// read up to size + 15 bytes.
std::size_t find_special(const char* p, std::size_t size) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8(kCarriageReturn);
  const __m128i eof = _mm_set1_epi8(kCtrlZ);
  const __m128i nul = _mm_setzero_si128();
  for (; i < size; i += 16) {
    __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    __m128i hit = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(chunk, lf), _mm_cmpeq_epi8(chunk, cr)),
        _mm_or_si128(_mm_cmpeq_epi8(chunk, eof), _mm_cmpeq_epi8(chunk, nul)));
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hit));
    if (mask != 0) return std::min(size, i + static_cast<std::size_t>(__builtin_ctz(mask)));
  }
  return size;
#else
  for (; i < size; ++i) {
    if (is_special(static_cast<unsigned char>(p[i]))) return i;
  }
  return size;
#endif
}

bool refill(MapStream& s) {
  if (s.source_done) return false;
  long n = s.read(s.context, s.block.data(), s.block_bytes);
  s.pos = 0;
  if (n <= 0) {
    s.end = 0;
    s.source_done = true;
    s.source_failed = n < 0;
    return false;
  }
  s.end = static_cast<std::size_t>(n);
  return true;
}

int next_byte(MapStream& s) {
  if (s.pos == s.end && !refill(s)) return s.source_failed ? kReadFailed : kEndOfInput;
  return static_cast<unsigned char>(s.block[s.pos++]);
}

void deliver(const char* text, std::size_t taken, MapLine& line) {
  const void* nul = std::memchr(text, '\0', taken);
  std::size_t size = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - text) : taken;
  if (size > 0 && text[size - 1] == '\n') --size;
  line.text = text;
  line.size = size;
}

// Byte by byte, for every line the fast path does not take: lines that
// cross a block, and lines with a lone CR, a Ctrl-Z, a NUL or no room.
bool read_line_bytewise(MapStream& s, MapLine& line) {
  std::size_t taken = 0;
  for (;;) {
    int c = next_byte(s);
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
        return false;
      }
      break;
    }
    s.line[taken++] = static_cast<char>(c);
    if (c == '\n' || taken == kMaxLineChars) break;
  }
  deliver(s.line, taken, line);
  return true;
}

}  // namespace

void open_map_stream(MapStream& stream, MapReadFn read, void* context,
                     std::size_t block_bytes) {
  stream.read = read;
  stream.context = context;
  stream.block_bytes = std::max<std::size_t>(block_bytes, 1);
  // Reopening with the same size keeps the block: its bytes are always
  // initialised, and only [pos, end) is ever taken as input.
  if (stream.block.size() != stream.block_bytes + kScanPadding) {
    stream.block.assign(stream.block_bytes + kScanPadding, '\0');
  }
  stream.pos = stream.end = 0;
  stream.source_done = stream.source_failed = stream.ended = false;
}

bool read_map_line(MapStream& s, MapLine& line) {
  if (s.ended) return false;
  // Fast path: the whole line lies in the block and ends with LF or CR LF,
  // or fills the 254 characters, with no other special byte in it. The
  // line is then handed out in place.
  if (s.pos < s.end) {
    const char* p = s.block.data() + s.pos;
    std::size_t avail = s.end - s.pos;
    std::size_t window = std::min(avail, kMaxLineChars);
    std::size_t k = find_special(p, window);
    if (k < window) {
      if (p[k] == '\n') {
        line.text = p;
        line.size = k;
        s.pos += k + 1;
        return true;
      }
      if (p[k] == kCarriageReturn && k + 1 < avail && p[k + 1] == '\n') {
        line.text = p;
        line.size = k;
        s.pos += k + 2;
        return true;
      }
    } else if (window == kMaxLineChars) {
      line.text = p;
      line.size = kMaxLineChars;
      s.pos += kMaxLineChars;
      return true;
    }
  }
  return read_line_bytewise(s, line);
}

long read_file_source(void* context, char* buffer, std::size_t size) {
  int fd = *static_cast<int*>(context);
  for (;;) {
    ssize_t n = ::read(fd, buffer, size);
    if (n >= 0) return static_cast<long>(n);
    if (errno != EINTR) return -1;
  }
}

long read_memory_source(void* context, char* buffer, std::size_t size) {
  auto* source = static_cast<MemorySource*>(context);
  if (source->pos >= source->fail_at) return -1;
  std::size_t limit = std::min(source->size, source->fail_at);
  std::size_t n = std::min(size, limit - std::min(limit, source->pos));
  if (n == 0 && source->pos >= source->size) return 0;
  std::memcpy(buffer, source->data + source->pos, n);
  source->pos += n;
  return static_cast<long>(n);
}

}  // namespace tallymap
