// The vector marker of 64-bit ARM processors: NEON (16 bytes), which every
// one of them has, as the one marker of byte_marks_kernel.inc.
#include "read/byte_marks_vector.h"

#if defined(__aarch64__)

#include <arm_neon.h>

namespace tallymap {
namespace {
namespace neon {

struct Vector {
  uint8x16_t v;
};
constexpr unsigned kVectorBytes = 16;
inline Vector load(const char* p) { return {vld1q_u8(reinterpret_cast<const std::uint8_t*>(p))}; }
inline Vector splat(unsigned char b) { return {vdupq_n_u8(b)}; }
inline Vector table(const unsigned char* p) { return {vld1q_u8(p)}; }
inline Vector lookup(Vector t, Vector nibbles) { return {vqtbl1q_u8(t.v, nibbles.v)}; }
inline Vector low_nibbles(Vector a) { return {vandq_u8(a.v, vdupq_n_u8(0x0F))}; }
inline Vector high_nibbles(Vector a) { return {vshrq_n_u8(a.v, 4)}; }
inline Vector both(Vector a, Vector b) { return {vandq_u8(a.v, b.v)}; }
// NEON has no movemask: each byte of 0xFF or 0 keeps its own bit of
// 1, 2, 4 … 128, and three pairwise additions fold the 16 bytes to 2.
inline std::uint64_t bits_of(uint8x16_t all_or_none) {
  static const std::uint8_t kBit[16] = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
  uint8x16_t kept = vandq_u8(all_or_none, vld1q_u8(kBit));
  uint8x16_t sum = vpaddq_u8(kept, kept);
  sum = vpaddq_u8(sum, sum);
  sum = vpaddq_u8(sum, sum);
  return vgetq_lane_u16(vreinterpretq_u16_u8(sum), 0);
}
// A mask: 0xFF in each byte that is set, 0 in the others.
using Mask = Vector;
inline Mask test(Vector a, Vector b) { return {vtstq_u8(a.v, b.v)}; }
inline Mask equal(Vector a, Vector b) { return {vceqq_u8(a.v, b.v)}; }
inline Mask mask_or(Mask a, Mask b) { return {vorrq_u8(a.v, b.v)}; }
inline Mask mask_but_not(Mask a, Mask b) { return {vbicq_u8(a.v, b.v)}; }
inline std::uint64_t bits(Mask a) { return bits_of(a.v); }

#include "read/byte_marks_kernel.inc"

}  // namespace neon
}  // namespace

MarkFn arm_vector_marker(MarkVariant variant) {
  return variant == MarkVariant::kNeon || variant == MarkVariant::kBest ? neon::mark_blocks : nullptr;
}

}  // namespace tallymap

#else  // not a 64-bit ARM processor

tallymap::MarkFn tallymap::arm_vector_marker(MarkVariant) { return nullptr; }

#endif
