#include "read/byte_marks.h"

#include "read/byte_marks_vector.h"

namespace tallymap {

// A byte at a time, looked up whole: the fallback on processors without a
// vector marker (s390x), and the oracle the vector markers are tested by.
void mark_scalar(const char* data, std::size_t size, const PairFilter& f, std::uint64_t* specials,
                 std::uint64_t* pairs, std::uint64_t* events) {
  const std::size_t words = (size + 63) / 64;
  const auto* bytes = reinterpret_cast<const unsigned char*>(data);
  for (std::size_t w = 0; w < words; ++w) {
    std::uint64_t s = 0, p = 0, e = 0;
    for (unsigned bit = 0; bit < 64; ++bit) {
      const unsigned char c0 = bytes[w * 64 + bit], c1 = bytes[w * 64 + bit + 1];
      const unsigned cls = kByteClasses.of[c0];
      const bool lone_cr = c0 == kCarriageReturn && c1 != kLineFeed;
      s |= std::uint64_t{(cls & kByteClasses.special) != 0} << bit;
      p |= std::uint64_t{(f.first[c0] & f.second[c1]) != 0} << bit;
      e |= std::uint64_t{(cls & kByteClasses.event) != 0 || lone_cr} << bit;
    }
    specials[w] = s;
    pairs[w] = p;
    events[w] = e | p;
  }
}

}  // namespace tallymap
