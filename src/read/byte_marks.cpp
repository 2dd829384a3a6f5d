/*
 * Picks the marker for a variant and runs it, falling back to the scalar one.
 */
#include "read/byte_marks.h"

#include "read/byte_marks_vector.h"

namespace tallymap {
namespace {

MarkFn marker_of(MarkVariant variant) {
  if (variant == MarkVariant::kScalar) return mark_scalar;
  if (MarkFn vector = x86_vector_marker(variant)) return vector;
  if (MarkFn vector = arm_vector_marker(variant)) return vector;
  // Null tells mark_variant_available that a named vector variant is missing; kBest never gives
  // null.
  return variant == MarkVariant::kBest ? mark_scalar : nullptr;
}

}  // namespace

bool mark_variant_available(MarkVariant variant) { return marker_of(variant) != nullptr; }

void mark_bytes(const char* data, std::size_t size, const PairFilter& filter, std::uint64_t* specials,
                std::uint64_t* pairs, std::uint64_t* events, MarkVariant variant) {
  // The processor is asked once; later calls take the marker it chose.
  static const MarkFn best = marker_of(MarkVariant::kBest);
  // A named variant is looked up on each call, and one the processor lacks is marked by
  // mark_scalar.
  MarkFn mark = variant == MarkVariant::kBest ? best : marker_of(variant);
  (mark != nullptr ? mark : mark_scalar)(data, size, filter, specials, pairs, events);
}

}  // namespace tallymap
