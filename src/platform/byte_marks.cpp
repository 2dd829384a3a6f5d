#include "platform/byte_marks.h"

#include <bitset>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#define TALLYMAP_X86 1
#include <immintrin.h>
#endif

namespace tallymap {
namespace {

constexpr unsigned char kCtrlZByte = 0x1a;

// The vector loops always test kMaxBytePairs pairs, so that they unroll;
// the unused ones repeat a used one. Without any pairs nothing is marked.
unsigned char padded_first(const BytePairs& bp, int k) { return bp.count == 0 ? 0 : bp.first[k < bp.count ? k : 0]; }
unsigned char padded_second(const BytePairs& bp, int k) { return bp.count == 0 ? 0 : bp.second[k < bp.count ? k : 0]; }

// A bucket of pairs: every first byte with every second byte.
struct Bucket {
  std::bitset<256> first, second;
};

// Whether the nibbles of `bytes` describe exactly `bytes`: every low nibble
// with every high nibble gives a byte of the set.
bool nibble_exact(const std::bitset<256>& bytes) {
  std::bitset<16> low, high;
  for (int b = 0; b < 256; ++b) {
    if (bytes[b]) {
      low[b & 15] = true;
      high[b >> 4] = true;
    }
  }
  return low.count() * high.count() == bytes.count();
}

bool is_special(unsigned char c) { return c == '\n' || c == '\r' || c == kCtrlZByte || c == 0; }

void mark_scalar(const char* data, std::size_t size, const BytePairs& bp, std::uint64_t* specials,
                 std::uint64_t* pairs) {
  std::size_t words = (size + 63) / 64;
  for (std::size_t w = 0; w < words; ++w) {
    std::uint64_t s = 0, p = 0;
    for (std::size_t bit = 0; bit < 64; ++bit) {
      auto c0 = static_cast<unsigned char>(data[w * 64 + bit]);
      auto c1 = static_cast<unsigned char>(data[w * 64 + bit + 1]);
      if (is_special(c0)) s |= std::uint64_t{1} << bit;
      for (int k = 0; k < bp.count; ++k) {
        if (c0 == bp.first[k] && c1 == bp.second[k]) p |= std::uint64_t{1} << bit;
      }
    }
    specials[w] = s;
    pairs[w] = p;
  }
}

#if defined(TALLYMAP_X86)

template <bool kWithPairs>
void mark_sse2(const char* data, std::size_t size, const BytePairs& bp, std::uint64_t* specials,
               std::uint64_t* pairs) {
  const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
  const __m128i eof = _mm_set1_epi8(static_cast<char>(kCtrlZByte)), nul = _mm_setzero_si128();
  __m128i first[kMaxBytePairs], second[kMaxBytePairs];
  for (int k = 0; k < kMaxBytePairs; ++k) {
    first[k] = _mm_set1_epi8(static_cast<char>(padded_first(bp, k)));
    second[k] = _mm_set1_epi8(static_cast<char>(padded_second(bp, k)));
  }
  std::size_t words = (size + 63) / 64;
  for (std::size_t w = 0; w < words; ++w) {
    std::uint64_t s = 0, p = 0;
    for (int part = 0; part < 4; ++part) {
      const char* at = data + w * 64 + part * 16;
      __m128i c0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
      __m128i c1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1));
      __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(c0, lf), _mm_cmpeq_epi8(c0, cr)),
                                 _mm_or_si128(_mm_cmpeq_epi8(c0, eof), _mm_cmpeq_epi8(c0, nul)));
      __m128i pair = _mm_setzero_si128();
#pragma GCC unroll 12
      for (int k = 0; k < (kWithPairs ? kMaxBytePairs : 0); ++k) {
        pair = _mm_or_si128(pair, _mm_and_si128(_mm_cmpeq_epi8(c0, first[k]), _mm_cmpeq_epi8(c1, second[k])));
      }
      s |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hit))) << (part * 16);
      p |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(pair))) << (part * 16);
    }
    specials[w] = s;
    pairs[w] = bp.count > 0 ? p : 0;
  }
}

bool has_avx2() {
  static const bool yes = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return yes;
}

#endif

__attribute__((target("avx2"))) void mark_avx2_nibbles(const char* data, std::size_t size,
                                                       const PairFilter& f, std::uint64_t* specials,
                                                       std::uint64_t* pairs) {
  const __m256i lf = _mm256_set1_epi8('\n'), cr = _mm256_set1_epi8('\r');
  const __m256i eof = _mm256_set1_epi8(static_cast<char>(kCtrlZByte)), zero = _mm256_setzero_si256();
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  // The same 16-byte table in both lanes: vpshufb looks up within a lane.
#define TALLYMAP_TABLE(t) _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t)))
  const __m256i first_low = TALLYMAP_TABLE(f.first_low), first_high = TALLYMAP_TABLE(f.first_high);
  const __m256i second_low = TALLYMAP_TABLE(f.second_low), second_high = TALLYMAP_TABLE(f.second_high);
#undef TALLYMAP_TABLE
  std::size_t words = (size + 63) / 64;
  for (std::size_t w = 0; w < words; ++w) {
    std::uint64_t s = 0, p = 0;
    for (int part = 0; part < 2; ++part) {
      const char* at = data + w * 64 + part * 32;
      __m256i c0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
      __m256i c1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 1));
      __m256i hit = _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(c0, lf), _mm256_cmpeq_epi8(c0, cr)),
                                    _mm256_or_si256(_mm256_cmpeq_epi8(c0, eof), _mm256_cmpeq_epi8(c0, zero)));
      __m256i b0 = _mm256_and_si256(
          _mm256_shuffle_epi8(first_low, _mm256_and_si256(c0, nibble)),
          _mm256_shuffle_epi8(first_high, _mm256_and_si256(_mm256_srli_epi16(c0, 4), nibble)));
      __m256i b1 = _mm256_and_si256(
          _mm256_shuffle_epi8(second_low, _mm256_and_si256(c1, nibble)),
          _mm256_shuffle_epi8(second_high, _mm256_and_si256(_mm256_srli_epi16(c1, 4), nibble)));
      __m256i none = _mm256_cmpeq_epi8(_mm256_and_si256(b0, b1), zero);
      s |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(hit))) << (part * 32);
      p |= static_cast<std::uint64_t>(~static_cast<unsigned>(_mm256_movemask_epi8(none))) << (part * 32);
    }
    specials[w] = s;
    pairs[w] = p;
  }
}

}  // namespace

PairFilter prepare_pair_filter(const BytePairs& pairs) {
  PairFilter filter;
  filter.pairs = pairs;
  // Start with a bucket a pair; merge two while there are more than eight
  // and the merged bucket still stands for exactly the pairs of both.
  std::vector<Bucket> buckets;
  for (int k = 0; k < pairs.count; ++k) {
    Bucket b;
    b.first[pairs.first[k]] = true;
    b.second[pairs.second[k]] = true;
    buckets.push_back(b);
  }
  auto pair_count = [](const Bucket& b) { return b.first.count() * b.second.count(); };
  bool merged = true;
  while (buckets.size() > 8 && merged) {
    merged = false;
    for (std::size_t i = 0; i < buckets.size() && !merged; ++i) {
      for (std::size_t j = i + 1; j < buckets.size() && !merged; ++j) {
        Bucket m{buckets[i].first | buckets[j].first, buckets[i].second | buckets[j].second};
        bool same_firsts = buckets[i].first == buckets[j].first;
        bool same_seconds = buckets[i].second == buckets[j].second;
        if ((same_firsts || same_seconds) && pair_count(m) == pair_count(buckets[i]) + pair_count(buckets[j]) &&
            nibble_exact(m.first) && nibble_exact(m.second)) {
          buckets[i] = m;
          buckets.erase(buckets.begin() + static_cast<long>(j));
          merged = true;
        }
      }
    }
  }
  if (buckets.size() > 8) return filter;
  for (std::size_t k = 0; k < buckets.size(); ++k) {
    if (!nibble_exact(buckets[k].first) || !nibble_exact(buckets[k].second)) return filter;
    auto bit = static_cast<unsigned char>(1u << k);
    for (int b = 0; b < 256; ++b) {
      if (buckets[k].first[b]) {
        filter.first_low[b & 15] |= bit;
        filter.first_high[b >> 4] |= bit;
      }
      if (buckets[k].second[b]) {
        filter.second_low[b & 15] |= bit;
        filter.second_high[b >> 4] |= bit;
      }
    }
  }
  filter.nibble_tables = true;
  return filter;
}

bool mark_variant_available(MarkVariant variant) {
  switch (variant) {
    case MarkVariant::kScalar:
    case MarkVariant::kBest: return true;
#if defined(TALLYMAP_X86)
    case MarkVariant::kSse2: return true;
    case MarkVariant::kAvx2: return has_avx2();
#else
    case MarkVariant::kSse2:
    case MarkVariant::kAvx2: return false;
#endif
  }
  return false;
}

void mark_bytes(const char* data, std::size_t size, const PairFilter& filter,
                std::uint64_t* specials, std::uint64_t* pairs, MarkVariant variant) {
  const BytePairs& byte_pairs = filter.pairs;
#if defined(TALLYMAP_X86)
  if (variant == MarkVariant::kBest) variant = has_avx2() ? MarkVariant::kAvx2 : MarkVariant::kSse2;
  // AVX2 brings the nibble tables; pairs that they cannot describe are
  // compared pair by pair with SSE2.
  if (variant == MarkVariant::kAvx2 && filter.nibble_tables) {
    return mark_avx2_nibbles(data, size, filter, specials, pairs);
  }
  if (variant != MarkVariant::kScalar) {
    if (byte_pairs.count == 0) return mark_sse2<false>(data, size, byte_pairs, specials, pairs);
    return mark_sse2<true>(data, size, byte_pairs, specials, pairs);
  }
#endif
  mark_scalar(data, size, byte_pairs, specials, pairs);
}

}  // namespace tallymap
