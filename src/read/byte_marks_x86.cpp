// The vector markers of x86 processors: SSSE3 (16 bytes) and AVX2 (32
// bytes), each the one marker of byte_marks_kernel.inc built for its
// instruction set, where the processor has it (asked once, at the first
// call). The nibble lookups need SSSE3's pshufb; plain SSE2 has none.
#include "read/byte_marks_vector.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

// The functions between BEGIN and END are built for instruction set `t`,
// whatever the rest of the program is built for. GCC and clang say it
// differently.
#define TALLYMAP_PRAGMA(text) _Pragma(#text)
#if defined(__clang__)
#define TALLYMAP_TARGET_BEGIN(t) TALLYMAP_PRAGMA(clang attribute push(__attribute__((target(t))), apply_to = function))
#define TALLYMAP_TARGET_END TALLYMAP_PRAGMA(clang attribute pop)
#else
#define TALLYMAP_TARGET_BEGIN(t) TALLYMAP_PRAGMA(GCC push_options) TALLYMAP_PRAGMA(GCC target(t))
#define TALLYMAP_TARGET_END TALLYMAP_PRAGMA(GCC pop_options)
#endif

namespace tallymap {
namespace {

TALLYMAP_TARGET_BEGIN("ssse3")
namespace ssse3 {

struct Vector {
  __m128i v;
};
constexpr unsigned kVectorBytes = 16;
inline Vector load(const char* p) { return {_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))}; }
inline Vector splat(unsigned char b) { return {_mm_set1_epi8(static_cast<char>(b))}; }
inline Vector table(const unsigned char* p) { return {_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))}; }
inline Vector lookup(Vector t, Vector nibbles) { return {_mm_shuffle_epi8(t.v, nibbles.v)}; }
inline Vector low_nibbles(Vector a) { return {_mm_and_si128(a.v, _mm_set1_epi8(0x0F))}; }
inline Vector high_nibbles(Vector a) { return {_mm_and_si128(_mm_srli_epi16(a.v, 4), _mm_set1_epi8(0x0F))}; }
inline Vector both(Vector a, Vector b) { return {_mm_and_si128(a.v, b.v)}; }
inline std::uint64_t equal_bits(Vector a, Vector b) {
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(a.v, b.v)));
}
inline std::uint64_t nonzero_bits(Vector a) { return ~equal_bits(a, {_mm_setzero_si128()}) & 0xFFFFu; }

#include "read/byte_marks_kernel.inc"

}  // namespace ssse3
TALLYMAP_TARGET_END

TALLYMAP_TARGET_BEGIN("avx2")
namespace avx2 {

struct Vector {
  __m256i v;
};
constexpr unsigned kVectorBytes = 32;
inline Vector load(const char* p) { return {_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p))}; }
inline Vector splat(unsigned char b) { return {_mm256_set1_epi8(static_cast<char>(b))}; }
// vpshufb looks up within each 16-byte lane, so both lanes get the table.
inline Vector table(const unsigned char* p) {
  return {_mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)))};
}
inline Vector lookup(Vector t, Vector nibbles) { return {_mm256_shuffle_epi8(t.v, nibbles.v)}; }
inline Vector low_nibbles(Vector a) { return {_mm256_and_si256(a.v, _mm256_set1_epi8(0x0F))}; }
inline Vector high_nibbles(Vector a) {
  return {_mm256_and_si256(_mm256_srli_epi16(a.v, 4), _mm256_set1_epi8(0x0F))};
}
inline Vector both(Vector a, Vector b) { return {_mm256_and_si256(a.v, b.v)}; }
inline std::uint64_t equal_bits(Vector a, Vector b) {
  return static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a.v, b.v)));
}
inline std::uint64_t nonzero_bits(Vector a) { return ~equal_bits(a, {_mm256_setzero_si256()}) & 0xFFFFFFFFu; }

#include "read/byte_marks_kernel.inc"

}  // namespace avx2
TALLYMAP_TARGET_END

}  // namespace

MarkFn x86_vector_marker(MarkVariant variant) {
  static const bool ssse3_there = (__builtin_cpu_init(), __builtin_cpu_supports("ssse3") != 0);
  static const bool avx2_there = (__builtin_cpu_init(), __builtin_cpu_supports("avx2") != 0);
  if (variant == MarkVariant::kBest) variant = avx2_there ? MarkVariant::kAvx2 : MarkVariant::kSsse3;
  if (variant == MarkVariant::kAvx2 && avx2_there) return avx2::mark_blocks;
  if (variant == MarkVariant::kSsse3 && ssse3_there) return ssse3::mark_blocks;
  return nullptr;
}

}  // namespace tallymap

#else  // not an x86 processor

tallymap::MarkFn tallymap::x86_vector_marker(MarkVariant) { return nullptr; }

#endif
