// The vector markers of x86 processors: SSSE3 (16 bytes), AVX2 (32 bytes)
// and AVX-512BW (64 bytes), each the one marker of byte_marks_kernel.inc
// built for its instruction set, where the processor has it (asked once,
// at the first call). The nibble lookups need SSSE3's pshufb; plain SSE2
// has none.
#include "read/byte_marks_vector.h"

#if defined(__x86_64__) || defined(__i386__)

#include <cpuid.h>
// GCC 12's AVX-512 intrinsics start from an undefined vector
// (_mm512_undefined_epi32), which its own -Wuninitialized takes for a
// fault in every caller.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>

#include <cstdlib>  // for __GLIBC__
#if defined(__GLIBC__) && __has_include(<sys/platform/x86.h>)
// glibc 2.36's header writes C's _Bool, which clang's C++ does not know.
#if defined(__clang__) && !defined(_Bool)
#define _Bool bool
#define TALLYMAP_BOOL_DEFINED
#endif
#include <sys/platform/x86.h>
#ifdef TALLYMAP_BOOL_DEFINED
#undef _Bool
#undef TALLYMAP_BOOL_DEFINED
#endif
#endif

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
  using Mask = Vector;                                                                               \
  inline Mask test(Vector a, Vector b) { return both(a, b); }                                        \
  inline Mask equal(Vector a, Vector b) { return {prefix##_cmpeq_epi8(a.v, b.v)}; }                  \
  inline Mask mask_or(Mask a, Mask b) { return {prefix##_or_##si(a.v, b.v)}; }                       \
  inline Mask mask_but_not(Mask a, Mask b) { return {prefix##_andnot_##si(b.v, a.v)}; }              \
  inline std::uint64_t bits(Mask a) {                                                                \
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

// AVX-512BW: its tests and compares give masks, which are the bits that
// the kernel wants, combined in the mask registers.
TALLYMAP_TARGET_BEGIN("avx512f,avx512bw")
namespace avx512 {
struct Vector {
  __m512i v;
};
constexpr unsigned kVectorBytes = 64;
inline Vector load(const char* p) { return {_mm512_loadu_si512(p)}; }
inline Vector splat(unsigned char b) { return {_mm512_set1_epi8(static_cast<char>(b))}; }
inline Vector table(const unsigned char* p) {
  return {_mm512_broadcast_i32x4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)))};
}
inline Vector lookup(Vector t, Vector nibbles) { return {_mm512_shuffle_epi8(t.v, nibbles.v)}; }
inline Vector both(Vector a, Vector b) { return {_mm512_and_si512(a.v, b.v)}; }
inline Vector low_nibbles(Vector a) { return both(a, splat(0x0F)); }
inline Vector high_nibbles(Vector a) { return both({_mm512_srli_epi16(a.v, 4)}, splat(0x0F)); }
struct Mask {
  __mmask64 m;
};
inline Mask test(Vector a, Vector b) { return {_mm512_test_epi8_mask(a.v, b.v)}; }
inline Mask equal(Vector a, Vector b) { return {_mm512_cmpeq_epi8_mask(a.v, b.v)}; }
inline Mask mask_or(Mask a, Mask b) { return {static_cast<__mmask64>(a.m | b.m)}; }
inline Mask mask_but_not(Mask a, Mask b) { return {static_cast<__mmask64>(a.m & ~b.m)}; }
inline std::uint64_t bits(Mask a) { return a.m; }
#include "read/byte_marks_kernel.inc"
}  // namespace avx512
TALLYMAP_TARGET_END

// What the processor has, and the system saves for it.
struct X86Features {
  bool ssse3 = false, avx2 = false, avx512bw = false;
};

#if defined(__GLIBC__) && __has_include(<sys/platform/x86.h>)
// glibc read them at start-up for its own string functions, the system's
// saving of the vector state included ("active"): CPUID traps to the
// hypervisor of a virtual machine, and is not asked again.
X86Features read_x86_features() {
  return {CPU_FEATURE_ACTIVE(SSSE3) != 0, CPU_FEATURE_ACTIVE(AVX2) != 0,
          CPU_FEATURE_ACTIVE(AVX512F) != 0 && CPU_FEATURE_ACTIVE(AVX512BW) != 0};
}
#else
// Three CPUID leaves and XCR0, asked once: no more than these.
X86Features read_x86_features() {
  X86Features features;
  unsigned a = 0, b = 0, c = 0, d = 0;
  __cpuid(0, a, b, c, d);
  const unsigned max_leaf = a;
  if (max_leaf < 1) return features;
  __cpuid(1, a, b, c, d);
  features.ssse3 = (c & bit_SSSE3) != 0;
  const bool avx = (c & bit_AVX) != 0 && (c & bit_OSXSAVE) != 0;
  if (!avx || max_leaf < 7) return features;
  unsigned xcr0_low = 0, xcr0_high = 0;
  __asm__ volatile("xgetbv" : "=a"(xcr0_low), "=d"(xcr0_high) : "c"(0));
  __cpuid_count(7, 0, a, b, c, d);
  // XMM and YMM state saved; and the opmask and ZMM state for AVX-512.
  features.avx2 = (xcr0_low & 0x6) == 0x6 && (b & bit_AVX2) != 0;
  features.avx512bw = (xcr0_low & 0xE6) == 0xE6 && (b & bit_AVX512F) != 0 && (b & bit_AVX512BW) != 0;
  return features;
}
#endif

}  // namespace

MarkFn x86_vector_marker(MarkVariant variant) {
  static const X86Features there = read_x86_features();
  if (variant == MarkVariant::kBest) {
    variant = there.avx512bw ? MarkVariant::kAvx512 : there.avx2 ? MarkVariant::kAvx2 : MarkVariant::kSsse3;
  }
  if (variant == MarkVariant::kAvx512 && there.avx512bw) return avx512::mark_blocks;
  if (variant == MarkVariant::kAvx2 && there.avx2) return avx2::mark_blocks;
  if (variant == MarkVariant::kSsse3 && there.ssse3) return ssse3::mark_blocks;
  return nullptr;
}

}  // namespace tallymap

#else  // not an x86 processor

tallymap::MarkFn tallymap::x86_vector_marker(MarkVariant) { return nullptr; }

#endif
