// The markers that the dispatch (byte_marks.cpp) chooses from. Each
// byte_marks_<processor>.cpp defines its function: on its own processor it
// returns the marker of a variant the processor has, elsewhere none. The
// scalar marker serves every processor.
#pragma once

#include <cstddef>
#include <cstdint>

#include "read/byte_marks.h"

namespace tallymap {

using MarkFn = void (*)(const char* data, std::size_t size, const PairFilter& filter, std::uint64_t* specials,
                        std::uint64_t* pairs, std::uint64_t* events);

// A byte at a time (byte_marks_scalar.cpp).
void mark_scalar(const char* data, std::size_t size, const PairFilter& filter, std::uint64_t* specials,
                 std::uint64_t* pairs, std::uint64_t* events);

// The marker of `variant` (kBest: the best there is), or null.
MarkFn x86_vector_marker(MarkVariant variant);
MarkFn arm_vector_marker(MarkVariant variant);

}  // namespace tallymap
