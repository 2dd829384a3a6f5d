// What the processor-specific markers share with the portable one. Each
// byte_marks_<processor>.cpp provides these two functions.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/byte_marks.h"

namespace tallymap {

// Whether this processor has a vector marker of `variant`.
bool vector_variant_available(MarkVariant variant);

// Marks as mark_bytes does with a vector marker of `variant` (the best one
// for kBest). False when this processor has none: the scalar marker serves.
bool mark_with_vectors(const char* data, std::size_t size, const PairFilter& filter, std::uint64_t* specials,
                       std::uint64_t* pairs, std::uint64_t* events, MarkVariant variant);

// The vector loops always test kMaxBytePairs pairs, so that they unroll;
// the unused ones repeat a used one. Without any pairs nothing is marked.
inline unsigned char padded_first(const BytePairs& bp, int k) { return bp.count == 0 ? 0 : bp.first[k < bp.count ? k : 0]; }
inline unsigned char padded_second(const BytePairs& bp, int k) { return bp.count == 0 ? 0 : bp.second[k < bp.count ? k : 0]; }

}  // namespace tallymap
