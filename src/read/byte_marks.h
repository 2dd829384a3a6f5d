// One pass over a block of map bytes marks, a bit per byte, where the bytes
// that end or change a text-mode line stand (LF, CR, Ctrl-Z, NUL), where a
// byte pair of interest to the reader's user starts, and the events: the
// bytes that make a line worth the scanner's look. The line reader then
// finds line ends, and lines that may hold a pattern, by looking at bits
// instead of bytes.
//
// The scalar marker (byte_marks_scalar.cpp) serves every processor and is
// the tests' oracle; byte_marks_x86.cpp and byte_marks_arm.cpp build the one
// vector marker (byte_marks_kernel.inc) for their instruction sets.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tallymap {

// The bytes that end or change a text-mode line: LF ends it, a CR is
// dropped, a Ctrl-Z (the DOS end-of-file mark) ends it or the input, and a
// NUL ends its text.
constexpr unsigned char kLineFeed = '\n';
constexpr unsigned char kCarriageReturn = '\r';
constexpr unsigned char kCtrlZ = 0x1a;
constexpr unsigned char kNul = 0;
constexpr unsigned char kSpecialBytes[] = {kLineFeed, kCarriageReturn, kCtrlZ, kNul};
constexpr std::size_t kSpecialByteCount = sizeof kSpecialBytes;

// The bytes that make a line an event for the scanner wherever they stand
// (a brace; a double quote, for every key line is looked at), or that the
// line reader takes byte by byte (Ctrl-Z, NUL). A filter pair, and a CR
// that no LF follows, are events too.
constexpr unsigned char kEventBytes[] = {'{', '}', '"', kCtrlZ, kNul};
constexpr std::size_t kEventByteCount = sizeof kEventBytes;

// Both sets as tables. The vector markers look a byte up by its nibbles:
// each distinct byte has a bit of its own, set in low[its low nibble] and
// high[its high nibble], so that a byte has the bit in both lookups exactly
// when it is that byte. The scalar marker looks the whole byte up in `of`.
struct ByteClassTables {
  unsigned char low[16] = {}, high[16] = {};
  unsigned char special = 0, event = 0;  // the bits of each set
  unsigned char of[256] = {};            // low[b & 15] & high[b >> 4]
};
constexpr ByteClassTables make_byte_class_tables() {
  ByteClassTables t;
  unsigned char bytes[kSpecialByteCount + kEventByteCount] = {};
  int count = 0;
  auto add = [&](unsigned char b, bool special) {
    int k = 0;
    while (k < count && bytes[k] != b) ++k;
    if (k == count) bytes[count++] = b;
    auto bit = static_cast<unsigned char>(1u << k);
    t.low[b & 15] = static_cast<unsigned char>(t.low[b & 15] | bit);
    t.high[b >> 4] = static_cast<unsigned char>(t.high[b >> 4] | bit);
    if (special) t.special = static_cast<unsigned char>(t.special | bit);
    else t.event = static_cast<unsigned char>(t.event | bit);
  };
  for (unsigned char b : kSpecialBytes) add(b, true);
  for (unsigned char b : kEventBytes) add(b, false);
  for (int b = 0; b < 256; ++b) t.of[b] = static_cast<unsigned char>(t.low[b & 15] & t.high[b >> 4]);
  return t;
}
inline constexpr ByteClassTables kByteClasses = make_byte_class_tables();
static_assert(kSpecialByteCount + kEventByteCount - 2 <= 8, "one bit a distinct byte, eight at most");

// A bucket of byte pairs: every byte of `firsts` followed by every byte of
// `seconds`. A filter has at most eight, a bit of a byte each.
struct PairBucket {
  const char* firsts;
  const char* seconds;
};
constexpr int kMaxPairBuckets = 8;

// The buckets as nibble tables for the vector markers, and whole-byte
// tables for the scalar one: a pair starts at data[i] when
// first[data[i]] & second[data[i + 1]] is not 0.
struct PairFilter {
  unsigned char first_low[16] = {}, first_high[16] = {};
  unsigned char second_low[16] = {}, second_high[16] = {};
  unsigned char first[256] = {}, second[256] = {};
};

constexpr bool holds_byte(const char* text, int b) {
  for (; *text != '\0'; ++text) {
    if (static_cast<unsigned char>(*text) == b) return true;
  }
  return false;
}

template <std::size_t kCount>
constexpr PairFilter make_pair_filter(const PairBucket (&buckets)[kCount]) {
  static_assert(kCount <= kMaxPairBuckets, "a bit of a byte per bucket");
  PairFilter f;
  for (std::size_t k = 0; k < kCount; ++k) {
    auto bit = static_cast<unsigned char>(1u << k);
    for (int b = 0; b < 256; ++b) {
      if (holds_byte(buckets[k].firsts, b)) {
        f.first_low[b & 15] = static_cast<unsigned char>(f.first_low[b & 15] | bit);
        f.first_high[b >> 4] = static_cast<unsigned char>(f.first_high[b >> 4] | bit);
      }
      if (holds_byte(buckets[k].seconds, b)) {
        f.second_low[b & 15] = static_cast<unsigned char>(f.second_low[b & 15] | bit);
        f.second_high[b >> 4] = static_cast<unsigned char>(f.second_high[b >> 4] | bit);
      }
    }
  }
  for (int b = 0; b < 256; ++b) {
    f.first[b] = static_cast<unsigned char>(f.first_low[b & 15] & f.first_high[b >> 4]);
    f.second[b] = static_cast<unsigned char>(f.second_low[b & 15] & f.second_high[b >> 4]);
  }
  return f;
}

// Whether the filter's tables stand for exactly its buckets: a set of
// bytes that nibbles cannot describe (its low nibbles with its high ones
// make other bytes too) would mark pairs that no bucket holds.
template <std::size_t kCount>
constexpr bool describes_exactly(const PairFilter& f, const PairBucket (&buckets)[kCount]) {
  for (std::size_t k = 0; k < kCount; ++k) {
    for (int b = 0; b < 256; ++b) {
      if (((f.first[b] >> k) & 1) != (holds_byte(buckets[k].firsts, b) ? 1 : 0)) return false;
      if (((f.second[b] >> k) & 1) != (holds_byte(buckets[k].seconds, b) ? 1 : 0)) return false;
    }
  }
  return true;
}

enum class MarkVariant { kScalar, kSsse3, kAvx2, kNeon, kAvx512, kBest };

// Marks data[0, size). Bit i of specials[i / 64] is set when data[i] is a
// special byte; bit i of pairs[i / 64] when data[i], data[i + 1] is a pair
// of the filter; bit i of events[i / 64] when data[i] is an event byte, a
// CR that data[i + 1] is no LF after, or where a pair starts. Words are
// written for every 64 bytes begun. data must be readable up to the next
// multiple of 64 past size, plus one byte. kBest is the best marker this
// processor has, chosen at the first call.
void mark_bytes(const char* data, std::size_t size, const PairFilter& filter, std::uint64_t* specials,
                std::uint64_t* pairs, std::uint64_t* events, MarkVariant variant = MarkVariant::kBest);

// Whether this processor has the marker `variant`.
bool mark_variant_available(MarkVariant variant);

// Whether any of bits [from, from + count) is set.
inline bool any_bit(const std::uint64_t* bits, std::size_t from, std::size_t count) {
  if (count == 0) return false;
  std::size_t last = from + count - 1;
  std::size_t w = from >> 6, last_word = last >> 6;
  std::uint64_t word = bits[w] & (~std::uint64_t{0} << (from & 63));
  for (; w < last_word; word = bits[++w]) {
    if (word != 0) return true;
  }
  return (word & (~std::uint64_t{0} >> (63 - (last & 63)))) != 0;
}

// The first set bit of bits[from, limit), or limit.
inline std::size_t next_bit(const std::uint64_t* bits, std::size_t from, std::size_t limit) {
  if (from >= limit) return limit;
  std::size_t w = from >> 6;
  std::uint64_t word = bits[w] & (~std::uint64_t{0} << (from & 63));
  while (word == 0) {
    if ((++w << 6) >= limit) return limit;
    word = bits[w];
  }
  std::size_t at = (w << 6) + static_cast<std::size_t>(__builtin_ctzll(word));
  return at < limit ? at : limit;
}

// The last set bit of bits[from, limit), or limit when there is none.
inline std::size_t last_bit(const std::uint64_t* bits, std::size_t from, std::size_t limit) {
  if (from >= limit) return limit;
  std::size_t w = (limit - 1) >> 6;
  std::uint64_t word = bits[w] & (~std::uint64_t{0} >> (63 - ((limit - 1) & 63)));
  for (;;) {
    if (word != 0) {
      std::size_t at = (w << 6) + 63 - static_cast<std::size_t>(__builtin_clzll(word));
      return at >= from ? at : limit;
    }
    if ((w << 6) <= from) return limit;
    word = bits[--w];
  }
}

// Calls visit(i) for every set bit from + i of bits [from, from + count),
// in order.
template <typename Visit>
inline void for_each_bit(const std::uint64_t* bits, std::size_t from, std::size_t count, Visit visit) {
  if (count == 0) return;
  std::size_t last = from + count - 1;
  std::size_t w = from >> 6, last_word = last >> 6;
  std::uint64_t word = bits[w] & (~std::uint64_t{0} << (from & 63));
  for (;; word = bits[++w]) {
    if (w == last_word) word &= ~std::uint64_t{0} >> (63 - (last & 63));
    for (; word != 0; word &= word - 1) {
      visit((w << 6) + static_cast<std::size_t>(__builtin_ctzll(word)) - from);
    }
    if (w == last_word) return;
  }
}

// The first `byte` or `other` in text[from, size), or size, eight bytes at
// a step: text must be readable seven bytes past size. For short texts
// whose ends vary, where a loop of a byte a step mispredicts its exit
// every time.
inline std::size_t find_byte(const char* text, std::size_t from, std::size_t size, unsigned char byte,
                             unsigned char other) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kLow7 = 0x7f7f7f7f7f7f7f7fu;
  // 0x80 in exactly the bytes where x is 0, with no borrow between them.
  auto zero_bytes = [](std::uint64_t x) { return ~(((x & kLow7) + kLow7) | x | kLow7); };
  for (; from < size; from += 8) {
    std::uint64_t word;
    std::memcpy(&word, text + from, sizeof word);
    const std::uint64_t hits = zero_bytes(word ^ (kOnes * byte)) | zero_bytes(word ^ (kOnes * other));
    if (hits != 0) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
      const unsigned first = static_cast<unsigned>(__builtin_clzll(hits)) / 8;
#else
      const unsigned first = static_cast<unsigned>(__builtin_ctzll(hits)) / 8;
#endif
      return std::min(from + first, size);
    }
  }
  return size;
}

inline std::size_t find_byte(const char* text, std::size_t from, std::size_t size, unsigned char byte) {
  return find_byte(text, from, size, byte, byte);
}

}  // namespace tallymap
