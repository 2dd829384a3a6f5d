// One pass over a block of map bytes marks, a bit per byte, where the bytes
// that end or change a text-mode line stand (LF, CR, Ctrl-Z, NUL), and
// where a byte pair of interest to the reader's user starts. The line
// reader then finds line ends, and lines that may hold a pattern, by
// looking at bits instead of bytes.
#pragma once

#include <cstddef>
#include <cstdint>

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

constexpr int kMaxBytePairs = 12;

struct BytePairs {
  unsigned char first[kMaxBytePairs];
  unsigned char second[kMaxBytePairs];
  int count = 0;
};

// The pairs prepared for marking. Where they group into at most eight
// buckets that nibble tables describe exactly (a bucket is a set of first
// bytes times a set of second bytes), the AVX2 marker looks both bytes up
// with four shuffles instead of comparing them pair by pair.
struct PairFilter {
  BytePairs pairs;
  bool nibble_tables = false;
  unsigned char first_low[16] = {}, first_high[16] = {};
  unsigned char second_low[16] = {}, second_high[16] = {};
};

PairFilter prepare_pair_filter(const BytePairs& pairs);

// kAvx2 uses the nibble tables where the filter has them, else kSse2.
enum class MarkVariant { kScalar, kSse2, kAvx2, kBest };

// Marks data[0, size). Bit i of specials[i / 64] is set when data[i] is a
// special byte; bit i of pairs[i / 64] when data[i], data[i + 1] is one of
// `byte_pairs`. Words are written for every 64 bytes begun. data must be
// readable up to the next multiple of 64 past size, plus one byte.
void mark_bytes(const char* data, std::size_t size, const PairFilter& filter,
                std::uint64_t* specials, std::uint64_t* pairs,
                MarkVariant variant = MarkVariant::kBest);

// Whether this processor can run a variant.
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

}  // namespace tallymap
