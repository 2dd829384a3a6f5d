/*
 * Turns a block of bytes into three parallel bit arrays, one 64-bit word per 64 bytes: special
 * bytes, starts of wanted pairs, and events, which also include the pair bits. prepare_pair_filter
 * first condenses the pair list into nibble tables where it can. mark_bytes then passes that
 * filter to a vector marker and falls back to mark_scalar, which compares against the plain pair
 * list and needs no tables.
 */
#include "platform/byte_marks.h"

#include <bitset>
#include <vector>

#include "platform/byte_marks_vector.h"

namespace tallymap {
namespace {

// A bucket of pairs: every first byte with every second byte.
struct Bucket {
  std::bitset<256> first, second;
};

// Whether the nibbles of `bytes` describe exactly `bytes`: every low nibble
// with every high nibble gives a byte of the set.
bool nibble_exact(const std::bitset<256>& bytes) {
  std::bitset<16> low, high;
  for (std::size_t b = 0; b < 256; ++b) {
    if (bytes[b]) {
      low[b & 15] = true;
      high[b >> 4] = true;
    }
  }
  // The set {0x41, 0x52} has low nibbles {1, 2} and high nibbles {4, 5}, so its nibbles also
  // describe 0x42 and 0x51: 4 is not 2, and the set is rejected.
  return low.count() * high.count() == bytes.count();
}

template <std::size_t kCount>
bool is_one_of(unsigned char c, const unsigned char (&bytes)[kCount]) {
  for (unsigned char b : bytes) {
    if (c == b) return true;
  }
  return false;
}

void mark_scalar(const char* data, std::size_t size, const BytePairs& bp, std::uint64_t* specials,
                 std::uint64_t* pairs, std::uint64_t* events) {
  std::size_t words = (size + 63) / 64;
  for (std::size_t w = 0; w < words; ++w) {
    std::uint64_t s = 0, p = 0, e = 0;
    for (std::size_t bit = 0; bit < 64; ++bit) {
      auto c0 = static_cast<unsigned char>(data[w * 64 + bit]);
      // For the last bit of the last word this reads one byte past the 64-byte block. Bits past
      // size in that word are computed from the padding too.
      auto c1 = static_cast<unsigned char>(data[w * 64 + bit + 1]);
      if (is_one_of(c0, kSpecialBytes)) s |= std::uint64_t{1} << bit;
      if (is_one_of(c0, kEventBytes) || (c0 == kCarriageReturn && c1 != kLineFeed)) e |= std::uint64_t{1} << bit;
      for (int k = 0; k < bp.count; ++k) {
        if (c0 == bp.first[k] && c1 == bp.second[k]) p |= std::uint64_t{1} << bit;
      }
    }
    specials[w] = s;
    pairs[w] = p;
    events[w] = e | p;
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
        // The counts add up only when the two buckets have no pair in common, so a repeated pair
        // is never merged with its twin.
        if ((same_firsts || same_seconds) && pair_count(m) == pair_count(buckets[i]) + pair_count(buckets[j]) &&
            nibble_exact(m.first) && nibble_exact(m.second)) {
          buckets[i] = m;
          buckets.erase(buckets.begin() + static_cast<long>(j));
          // Ends both inner loops, as the erase has shifted the buckets; the scan restarts from
          // the first one.
          merged = true;
        }
      }
    }
  }
  // nibble_tables is still false here, so the markers use the copied pair list.
  if (buckets.size() > 8) return filter;
  for (std::size_t k = 0; k < buckets.size(); ++k) {
    if (!nibble_exact(buckets[k].first) || !nibble_exact(buckets[k].second)) return filter;
    // Each bucket owns one bit of a table byte, hence the limit of eight. A byte belongs to bucket
    // k when bit k is set in both its low-nibble and its high-nibble entry.
    auto bit = static_cast<unsigned char>(1u << k);
    for (std::size_t b = 0; b < 256; ++b) {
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
  // An empty pair list also gets here, with all-zero tables that match nothing.
  filter.nibble_tables = true;
  return filter;
}

bool mark_variant_available(MarkVariant variant) {
  return variant == MarkVariant::kScalar || variant == MarkVariant::kBest || vector_variant_available(variant);
}

void mark_bytes(const char* data, std::size_t size, const PairFilter& filter, std::uint64_t* specials,
                std::uint64_t* pairs, std::uint64_t* events, MarkVariant variant) {
  if (variant != MarkVariant::kScalar && mark_with_vectors(data, size, filter, specials, pairs, events, variant)) {
    return;
  }
  mark_scalar(data, size, filter.pairs, specials, pairs, events);
}

}  // namespace tallymap
