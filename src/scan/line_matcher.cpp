#include "scan/line_matcher.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "scan/class_key_tables.h"
#include "scan/line_matcher_internal.h"

namespace tallymap {
namespace {

constexpr int kMaxNeedles = 64;
constexpr std::size_t kMaxNeedleBytes = 32;  // compared as four 64-bit words
constexpr int kKeyNeedle = -1;               // Needle::category of a key test text

// Byte pairs of which every pattern and key holds one, but that seldom
// stand in brush face lines, "// brush" comments, texture names or the keys
// of uncounted entities ("message" is found by its "sa", "classname", for
// the exact class counts, by its "sn"). Texture names are full of "_" after a letter
// (floor_green_c, wall_brown_a, trim_soft), so pairs such as "r_" or "m_"
// would send many brush faces to the matcher; these send few (the figures
// are in bench/NOTES.md). Written as buckets of
// first bytes times second bytes ("sa" with "se", "ds" with "dt"), eight at
// most, so that the vector markers look them up by nibbles. Each text is
// looked for where the first of these pairs that it holds stands.
constexpr PairBucket kFilterBuckets[] = {{"m", "o"}, {"e", "m"}, {"a", "p"}, {"g", "i"},
                                         {"a", "d"}, {"s", "aen"}, {"d", "st"}, {"n", "f"}};

constexpr int filter_pair_count() {
  int count = 0;
  for (const PairBucket& bucket : kFilterBuckets) {
    int firsts = 0, seconds = 0;
    while (bucket.firsts[firsts] != '\0') ++firsts;
    while (bucket.seconds[seconds] != '\0') ++seconds;
    count += firsts * seconds;
  }
  return count;
}
constexpr int kFilterPairCount = filter_pair_count();

}  // namespace

constexpr PairFilter kLineFilter = make_pair_filter(kFilterBuckets);
static_assert(describes_exactly(kLineFilter, kFilterBuckets), "every bucket must be a product of nibbles");

namespace {

struct Needle {
  const char* text;
  std::size_t length;
  std::size_t pair_offset;  // where the needle's filter pair stands in it
  int category;             // or kKeyNeedle
  int index;                // list index of the pattern, or key test index
  int row;                  // the pattern's row
  // Where the needle's last four bytes stand (fewer for a shorter one): a
  // quick rejection before the full compare.
  std::size_t tail_offset;
  // The text and a mask of its bytes, zero-padded to kMaxNeedleBytes.
  alignas(16) unsigned char bytes[kMaxNeedleBytes];
  alignas(16) unsigned char mask[kMaxNeedleBytes];
};

constexpr int kMaxCandidates = 2048;
// The byte that sorts a pair's needles into buckets stands this far after
// the pair at the most; the line is readable that far past its end.
constexpr int kMaxProbe = 16;
static_assert(kMaxProbe < static_cast<int>(kScanPadding));

// All patterns and key texts, in buckets by their filter pair and one byte
// at a fixed distance after it, chosen for each pair to tell its needles
// apart (for "mo", the letter after "monster_"): filter pair k at position
// p, with byte b at p + probe[k], names the needles of bucket (k, b), which
// may start at p - pair_offset. A needle too short to reach the probe
// stands in every bucket of its pair. The probe keeps apart the needles of
// key lines that share a pair, such as a spawn point's (bench/NOTES.md).
struct Matcher {
  Needle needles[kMaxNeedles];
  int probe[kFilterPairCount];
  // Bucket (k, b): candidates[bucket_begin[k][b]] to candidates[bucket_begin[k][b + 1]].
  std::uint16_t bucket_begin[kFilterPairCount][257];
  unsigned char candidates[kMaxCandidates];  // indexes into needles
  unsigned char group_of_pair[65536];        // 1 + k for filter pair k, 0 for other pairs
};

// The tables outgrew the matcher's fixed sizes: reached while the matcher
// is built at compile time, this call stops the build there.
void fail_build(const char* why) {
  std::fprintf(stderr, "line matcher: %s\n", why);
  std::abort();
}

// The filter's pairs, bucket by bucket, as two-byte texts.
struct FilterPairs {
  char text[kFilterPairCount][3] = {};
  int count = 0;
};
constexpr FilterPairs filter_pairs() {
  FilterPairs pairs;
  for (const PairBucket& bucket : kFilterBuckets) {
    for (const char* first = bucket.firsts; *first != '\0'; ++first) {
      for (const char* second = bucket.seconds; *second != '\0'; ++second) {
        pairs.text[pairs.count][0] = *first;
        pairs.text[pairs.count][1] = *second;
        ++pairs.count;
      }
    }
  }
  return pairs;
}

constexpr std::size_t text_length(const char* text) {
  std::size_t n = 0;
  while (text[n] != '\0') ++n;
  return n;
}

constexpr unsigned pair_code(const char* p) {
  return static_cast<unsigned char>(p[0]) | static_cast<unsigned>(static_cast<unsigned char>(p[1])) << 8;
}

inline std::uint32_t load32(const char* p) {
  std::uint32_t value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

inline std::uint64_t load64(const void* p) {
  std::uint64_t value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

// Whether the kMaxNeedleBytes at `at` equal the needle where its mask is set.
inline bool masked_equal(const char* at, const Needle& n) {
  std::uint64_t differ = 0;
  for (std::size_t i = 0; i < kMaxNeedleBytes; i += 8) {
    differ |= (load64(at + i) ^ load64(n.bytes + i)) & load64(n.mask + i);
  }
  return differ == 0;
}


// The matcher, made from the class tables while the tool is compiled.
constexpr Matcher build_matcher() {
  Matcher m{};
  const FilterPairs pairs = filter_pairs();
  Needle all[kMaxNeedles] = {};
  int group[kMaxNeedles] = {};
  int count = 0;
  auto add = [&](const char* text, int category, int index, int row) {
    if (count == kMaxNeedles) fail_build("too many needles");
    Needle& n = all[count];
    n = Needle{text, text_length(text), 0, category, index, row, 0, {}, {}};
    if (n.length < 2 || n.length > kMaxNeedleBytes) fail_build("needle of 2 to 32 bytes expected");
    group[count] = -1;
    for (std::size_t at = 0; at + 1 < n.length && group[count] < 0; ++at) {
      for (int k = 0; k < kFilterPairCount; ++k) {
        if (text[at] == pairs.text[k][0] && text[at + 1] == pairs.text[k][1]) {
          group[count] = k;
          n.pair_offset = at;
          break;
        }
      }
    }
    if (group[count] < 0) fail_build("needle without a filter pair");
    for (std::size_t i = 0; i < n.length; ++i) {
      n.bytes[i] = static_cast<unsigned char>(text[i]);
      n.mask[i] = 0xFF;
    }
    n.tail_offset = n.length >= 4 ? n.length - 4 : 0;
    ++count;
  };
  for (int c = 0; c < kCategoryCount; ++c) {
    const PatternList& list = kPatternLists[c];
    for (int i = 0; i < list.count; ++i) add(list.patterns[i].text, c, i, list.patterns[i].row);
  }
  for (int k = 0; k < kKeyActionCount; ++k) add(kKeyTests[k].text, kKeyNeedle, k, -1);

  for (int i = 0; i < count; ++i) m.needles[i] = all[i];
  // The byte of needle i that the probe of its pair lands on, or -1 when
  // the needle ends before it.
  auto probed = [&](int i, int probe) {
    std::size_t at = all[i].pair_offset + static_cast<std::size_t>(probe);
    return at < all[i].length ? static_cast<int>(all[i].bytes[at]) : -1;
  };
  int placed = 0;
  for (int k = 0; k < kFilterPairCount; ++k) {
    // The probe that leaves the largest bucket smallest.
    int best_probe = 2, best_largest = kMaxNeedles + 1;
    for (int probe = 2; probe <= kMaxProbe; ++probe) {
      int per_byte[256] = {}, everywhere = 0;
      for (int i = 0; i < count; ++i) {
        if (group[i] != k) continue;
        int b = probed(i, probe);
        if (b < 0) {
          ++everywhere;
        } else {
          ++per_byte[b];
        }
      }
      int most = 0;
      for (int b : per_byte) most = b > most ? b : most;
      if (everywhere + most < best_largest) {
        best_largest = everywhere + most;
        best_probe = probe;
      }
    }
    m.probe[k] = best_probe;
    int members[kMaxNeedles] = {}, member_count = 0, at_probe[kMaxNeedles] = {};
    for (int i = 0; i < count; ++i) {
      if (group[i] != k) continue;
      at_probe[member_count] = probed(i, best_probe);
      members[member_count++] = i;
    }
    for (int b = 0; b < 256; ++b) {
      m.bucket_begin[k][b] = static_cast<std::uint16_t>(placed);
      for (int j = 0; j < member_count; ++j) {
        if (at_probe[j] >= 0 && at_probe[j] != b) continue;
        if (placed == kMaxCandidates) fail_build("too many bucket entries");
        m.candidates[placed++] = static_cast<unsigned char>(members[j]);
      }
    }
    m.bucket_begin[k][256] = static_cast<std::uint16_t>(placed);
    m.group_of_pair[pair_code(pairs.text[k])] = static_cast<unsigned char>(k + 1);
  }
  return m;
}

constexpr Matcher kMatcher = build_matcher();

const Matcher& the_matcher() { return kMatcher; }

// Compares the needles of the filter pair at text[p] with the line there,
// and records each one that stands in it: a key test's bit, or a pattern
// that stands later in its list than the one recorded so far.
inline void match_needles_at(const Matcher& m, const char* text, std::size_t size, std::size_t p, LineMatch& match) {
  if (p + 1 >= size) return;  // both bytes of the pair must be in the line
  int k = m.group_of_pair[pair_code(text + p)] - 1;
  if (k < 0) return;
  // The probed byte may lie past the line's end, where the line is readable
  // still: the needles of its bucket are checked whole all the same.
  auto probe = static_cast<unsigned char>(text[p + static_cast<std::size_t>(m.probe[k])]);
  for (int c = m.bucket_begin[k][probe]; c < m.bucket_begin[k][probe + 1]; ++c) {
    const Needle& n = m.needles[m.candidates[c]];
    if (p < n.pair_offset) continue;
    std::size_t start = p - n.pair_offset;
    if (n.length > size - start) continue;
    const char* at = text + start;
    const char* tail = at + n.tail_offset;
    const char* needle_tail = reinterpret_cast<const char*>(n.bytes) + n.tail_offset;
    const char* mask_tail = reinterpret_cast<const char*>(n.mask) + n.tail_offset;
    if (((load32(tail) ^ load32(needle_tail)) & load32(mask_tail)) != 0) continue;
    // The line is readable well past its end, so a needle is compared as
    // four masked 64-bit words, without a call and on every processor.
    if (!masked_equal(at, n)) continue;
    if (n.category == kKeyNeedle) {
      match.keys |= std::uint32_t{1} << n.index;
    } else if (n.index > match.pattern_index[n.category]) {
      match.pattern_index[n.category] = n.index;
      match.rows[n.category] = n.row;
    }
  }
}

void clear(LineMatch& match) {
  for (int c = 0; c < kCategoryCount; ++c) match.pattern_index[c] = match.rows[c] = -1;
  match.keys = 0;
}

}  // namespace

void match_line_pairs(const MapLine& line, LineMatch& match) {
  clear(match);
  if (line.size < 2) return;
  const Matcher& m = the_matcher();
  for_each_bit(line.pair_bits, line.pair_bits_offset, line.size - 1,
               [&](std::size_t p) { match_needles_at(m, line.text, line.size, p, match); });
}

void match_line(const char* text, std::size_t size, LineMatch& match) {
  clear(match);
  const Matcher& m = the_matcher();
  for (std::size_t p = 0; p + 1 < size; ++p) match_needles_at(m, text, size, p, match);
}

}  // namespace tallymap
