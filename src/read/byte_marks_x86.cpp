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

// SSE and AVX name their operations alike: _mm_and_si128 and
// _mm256_and_si256. One shim serves both, from the prefix, the integer
// vector's type and its suffix; only loading a table differs, since AVX2's
// pshufb looks up within each 16-byte lane and so wants it in both.
#define TALLYMAP_X86_SHIM(prefix, vector, si, bytes)                                                   \
  struct Vector {                                                                                    \
    vector v;                                                                                        \
  };                                                                                                 \
  constexpr unsigned kVectorBytes = bytes;                                                           \
  inline Vector load(const char* p) { return {prefix##_loadu_##si(reinterpret_cast<const vector*>(p))}; } \
  inline Vector splat(unsigned char b) { return {prefix##_set1_epi8(static_cast<char>(b))}; }        \
  inline Vector lookup(Vector t, Vector nibbles) { return {prefix##_shuffle_epi8(t.v, nibbles.v)}; } \
  inline Vector both(Vector a, Vector b) { return {prefix##_and_##si(a.v, b.v)}; }                   \
  inline Vector low_nibbles(Vector a) { return both(a, splat(0x0F)); }                               \
  inline Vector high_nibbles(Vector a) { return both({prefix##_srli_epi16(a.v, 4)}, splat(0x0F)); }  \
  inline Vector either(Vector a, Vector b) { return {prefix##_or_##si(a.v, b.v)}; }                 \
  inline Vector but_not(Vector a, Vector b) { return {prefix##_andnot_##si(b.v, a.v)}; }             \
  inline Vector equal(Vector a, Vector b) { return {prefix##_cmpeq_epi8(a.v, b.v)}; }                \
  inline std::uint64_t nonzero_bits(Vector a) {                                                      \
    auto zero = static_cast<unsigned>(prefix##_movemask_epi8(equal(a, {prefix##_setzero_##si()}).v)); \
    return ~zero & ((std::uint64_t{1} << bytes) - 1);                                                \
  }

TALLYMAP_TARGET_BEGIN("ssse3")
namespace ssse3 {
TALLYMAP_X86_SHIM(_mm, __m128i, si128, 16)
inline Vector table(const unsigned char* p) { return {_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))}; }
#include "read/byte_marks_kernel.inc"
}  // namespace ssse3
TALLYMAP_TARGET_END

TALLYMAP_TARGET_BEGIN("avx2")
namespace avx2 {
TALLYMAP_X86_SHIM(_mm256, __m256i, si256, 32)
inline Vector table(const unsigned char* p) {
  return {_mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)))};
}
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
