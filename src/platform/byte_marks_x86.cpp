// The vector markers of x86 processors: SSE2, which every x86-64 has, and
// AVX2 where the processor has it (checked once, at the first call).
#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include "platform/byte_marks_vector.h"

namespace tallymap {
namespace {

// Handles each 64-byte word as four 16-byte parts. With kWithPairs false the pair loop has no
// rounds, so input without pairs doesn't pay for twelve compares a part.
template <bool kWithPairs>
void mark_sse2(const char* data, std::size_t size, const BytePairs& bp, std::uint64_t* specials,
               std::uint64_t* pairs, std::uint64_t* events) {
  __m128i special[kSpecialByteCount], event[kEventByteCount];
  for (std::size_t k = 0; k < kSpecialByteCount; ++k) special[k] = _mm_set1_epi8(static_cast<char>(kSpecialBytes[k]));
  for (std::size_t k = 0; k < kEventByteCount; ++k) event[k] = _mm_set1_epi8(static_cast<char>(kEventBytes[k]));
  const __m128i cr = _mm_set1_epi8(static_cast<char>(kCarriageReturn)), lf = _mm_set1_epi8(static_cast<char>(kLineFeed));
  __m128i first[kMaxBytePairs], second[kMaxBytePairs];
  // Fills all the slots, because the pair loop runs to kMaxBytePairs whatever the count; a
  // repeated pair only sets the same bits again.
  for (int k = 0; k < kMaxBytePairs; ++k) {
    first[k] = _mm_set1_epi8(static_cast<char>(padded_first(bp, k)));
    second[k] = _mm_set1_epi8(static_cast<char>(padded_second(bp, k)));
  }
  std::size_t words = (size + 63) / 64;
  for (std::size_t w = 0; w < words; ++w) {
    std::uint64_t s = 0, p = 0, e = 0;
    for (int part = 0; part < 4; ++part) {
      const char* at = data + w * 64 + part * 16;
      __m128i c0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
      // Loading one byte further on puts each byte's successor in the same lane, so a pair is
      // tested with two compares and an AND, even where it crosses two parts. The last part reads
      // one byte past the 64-byte block.
      __m128i c1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1));
      __m128i hit = _mm_setzero_si128();
      for (const __m128i& byte : special) hit = _mm_or_si128(hit, _mm_cmpeq_epi8(c0, byte));
      // _mm_andnot_si128 inverts its first operand: this keeps a CR whose next byte is not LF.
      __m128i odd = _mm_andnot_si128(_mm_cmpeq_epi8(c1, lf), _mm_cmpeq_epi8(c0, cr));
      for (const __m128i& byte : event) odd = _mm_or_si128(odd, _mm_cmpeq_epi8(c0, byte));
      __m128i pair = _mm_setzero_si128();
#pragma GCC unroll 12
      for (int k = 0; k < (kWithPairs ? kMaxBytePairs : 0); ++k) {
        pair = _mm_or_si128(pair, _mm_and_si128(_mm_cmpeq_epi8(c0, first[k]), _mm_cmpeq_epi8(c1, second[k])));
      }
      // The mask has 16 bits, one per byte, and moves to bits 0, 16, 32 or 48 of the word
      // according to the part.
      s |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hit))) << (part * 16);
      p |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(pair))) << (part * 16);
      e |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(odd))) << (part * 16);
    }
    specials[w] = s;
    // With no pairs the padded bytes are all 0, and two NULs in a row would match them; the count
    // keeps such hits out.
    pairs[w] = bp.count > 0 ? p : 0;
    events[w] = e | pairs[w];
  }
}

// The static local is initialised once, even with several threads calling, so later calls only
// read the stored answer.
bool has_avx2() {
  static const bool yes = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return yes;
}

// Looks every byte and byte pair up by its nibbles: the pairs in the
// filter's tables, the special and event bytes in kByteClasses. BM_MarkBlocks
// (bench/line_bench.cpp) marks the corpus mix at 11 GB/s this way, 2.5 GB/s
// with SSE2's pair-by-pair compares, 0.2 GB/s with the scalar marker.
__attribute__((target("avx2"))) void mark_avx2_nibbles(const char* data, std::size_t size,
                                                       const PairFilter& f, std::uint64_t* specials,
                                                       std::uint64_t* pairs, std::uint64_t* events) {
  // Masks that pick the special and the event bits out of the class byte looked up below.
  const __m256i special = _mm256_set1_epi8(static_cast<char>(kByteClasses.special));
  const __m256i event = _mm256_set1_epi8(static_cast<char>(kByteClasses.event));
  const __m256i cr = _mm256_set1_epi8(static_cast<char>(kCarriageReturn));
  const __m256i lf = _mm256_set1_epi8(static_cast<char>(kLineFeed));
  const __m256i zero = _mm256_setzero_si256();
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  // The same 16-byte table in both lanes: vpshufb looks up within a lane.
#define TALLYMAP_TABLE(t) _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t)))
  const __m256i first_low = TALLYMAP_TABLE(f.first_low), first_high = TALLYMAP_TABLE(f.first_high);
  const __m256i second_low = TALLYMAP_TABLE(f.second_low), second_high = TALLYMAP_TABLE(f.second_high);
  const __m256i class_low = TALLYMAP_TABLE(kByteClasses.low), class_high = TALLYMAP_TABLE(kByteClasses.high);
#undef TALLYMAP_TABLE
  std::size_t words = (size + 63) / 64;
  for (std::size_t w = 0; w < words; ++w) {
    std::uint64_t s = 0, p = 0, e = 0;
    for (int part = 0; part < 2; ++part) {
      const char* at = data + w * 64 + part * 32;
      __m256i c0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
      __m256i c1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 1));
      // The shuffle gives 0 for an index byte with its top bit set, so bytes from 0x80 up must be
      // cut to their nibble first.
      __m256i low0 = _mm256_and_si256(c0, nibble);
      // AVX2 has no shift of single bytes. The 16-bit shift lets the upper byte's low bits slide
      // into the lower one, and the mask removes them: 0x0D41 becomes 0x00D4, whose lower byte is
      // then cut to 4.
      __m256i high0 = _mm256_and_si256(_mm256_srli_epi16(c0, 4), nibble);
      // A class bit survives only if the entries of both nibbles have it.
      __m256i cls = _mm256_and_si256(_mm256_shuffle_epi8(class_low, low0), _mm256_shuffle_epi8(class_high, high0));
      __m256i no_special = _mm256_cmpeq_epi8(_mm256_and_si256(cls, special), zero);
      __m256i no_event = _mm256_cmpeq_epi8(_mm256_and_si256(cls, event), zero);
      __m256i lone_cr = _mm256_andnot_si256(_mm256_cmpeq_epi8(c1, lf), _mm256_cmpeq_epi8(c0, cr));
      // b0 holds the buckets that accept the first byte, b1 those that accept the second. A pair
      // counts only if one bucket accepts both: 0x01 and 0x02 share no bit, so that is no match.
      __m256i b0 = _mm256_and_si256(_mm256_shuffle_epi8(first_low, low0), _mm256_shuffle_epi8(first_high, high0));
      __m256i b1 = _mm256_and_si256(
          _mm256_shuffle_epi8(second_low, _mm256_and_si256(c1, nibble)),
          _mm256_shuffle_epi8(second_high, _mm256_and_si256(_mm256_srli_epi16(c1, 4), nibble)));
      __m256i none = _mm256_cmpeq_epi8(_mm256_and_si256(b0, b1), zero);
      // The compares with zero mark the misses, so the mask is inverted. This must happen while it
      // is a 32-bit unsigned: inverted after widening, or widened from a negative int, it would
      // set bits that belong to the other half of the word.
      s |= static_cast<std::uint64_t>(~static_cast<unsigned>(_mm256_movemask_epi8(no_special))) << (part * 32);
      p |= static_cast<std::uint64_t>(~static_cast<unsigned>(_mm256_movemask_epi8(none))) << (part * 32);
      // lone_cr marks hits rather than misses, so it is joined without inversion.
      e |= static_cast<std::uint64_t>(~static_cast<unsigned>(_mm256_movemask_epi8(no_event)) |
                                      static_cast<unsigned>(_mm256_movemask_epi8(lone_cr)))
           << (part * 32);
    }
    specials[w] = s;
    pairs[w] = p;
    events[w] = e | p;
  }
}

}  // namespace

// kScalar and kBest are false here; mark_variant_available accepts those two before it asks.
bool vector_variant_available(MarkVariant variant) {
  return variant == MarkVariant::kSse2 || (variant == MarkVariant::kAvx2 && has_avx2());
}

bool mark_with_vectors(const char* data, std::size_t size, const PairFilter& filter, std::uint64_t* specials,
                       std::uint64_t* pairs, std::uint64_t* events, MarkVariant variant) {
  // Settles kBest first, so that the tests below see a concrete variant.
  if (variant == MarkVariant::kBest) variant = has_avx2() ? MarkVariant::kAvx2 : MarkVariant::kSse2;
  // AVX2 brings the nibble tables; pairs that they cannot describe are
  // compared pair by pair with SSE2.
  if (variant == MarkVariant::kAvx2 && filter.nibble_tables) {
    // Input without any pairs takes this path too, since its filter has nibble_tables set.
    mark_avx2_nibbles(data, size, filter, specials, pairs, events);
  } else if (filter.pairs.count == 0) {
    mark_sse2<false>(data, size, filter.pairs, specials, pairs, events);
  } else {
    mark_sse2<true>(data, size, filter.pairs, specials, pairs, events);
  }
  // Each branch has filled all three arrays, so mark_bytes must not run the scalar marker as well.
  return true;
}

}  // namespace tallymap

#else  // no vector marker on this processor: the scalar one serves

#include "platform/byte_marks_vector.h"

namespace tallymap {

bool vector_variant_available(MarkVariant) { return false; }

// Writes nothing and returns false, which sends mark_bytes on to mark_scalar for any variant.
bool mark_with_vectors(const char*, std::size_t, const PairFilter&, std::uint64_t*, std::uint64_t*, std::uint64_t*,
                       MarkVariant) {
  return false;
}

}  // namespace tallymap

#endif
