#include "scan/line_matcher.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "scan/class_tables.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tallymap {
namespace {

constexpr int kMaxNeedles = 64;
constexpr int kMaxFirstBytes = 8;
constexpr int kKeyNeedle = -1;  // Needle::category of a key test text

struct Needle {
  const char* text;
  std::size_t length;
  int category;  // or kKeyNeedle
  int index;     // list index of the pattern, or key test index
};

// All patterns and key texts, grouped by first byte. A position is looked
// at only when its byte starts some needle and its byte pair starts some
// needle; only then are that first byte's needles compared in full.
struct Matcher {
  Needle needles[kMaxNeedles];
  int bucket_begin[256];
  int bucket_end[256];
  std::uint64_t bigram_bits[65536 / 64];
  unsigned char first_bytes[kMaxFirstBytes];
  bool starts_needle[256];
  std::size_t min_length;
};

void fail_build(const char* why) {
  // The tables outgrew the matcher's fixed sizes: a build-time mistake
  // that every test run shows at once.
  std::fprintf(stderr, "line matcher: %s\n", why);
  std::abort();
}

Matcher build_matcher() {
  Matcher m{};
  Needle all[kMaxNeedles];
  int count = 0;
  auto add = [&](const char* text, int category, int index) {
    if (count == kMaxNeedles) fail_build("too many needles");
    all[count++] = Needle{text, std::strlen(text), category, index};
  };
  for (int c = 0; c < kCategoryCount; ++c) {
    PatternList list = pattern_list(static_cast<Category>(c));
    for (int i = 0; i < list.count; ++i) add(list.patterns[i].text, c, i);
  }
  for (int k = 0; k < kKeyActionCount; ++k) add(kKeyTests[k].text, kKeyNeedle, k);

  m.min_length = static_cast<std::size_t>(-1);
  int first_count = 0;
  int placed = 0;
  for (int byte = 0; byte < 256; ++byte) {
    m.bucket_begin[byte] = placed;
    for (int i = 0; i < count; ++i) {
      const Needle& n = all[i];
      if (static_cast<unsigned char>(n.text[0]) != byte) continue;
      if (n.length < 2) fail_build("needle shorter than two bytes");
      m.needles[placed++] = n;
      if (n.length < m.min_length) m.min_length = n.length;
      unsigned pair = static_cast<unsigned char>(n.text[0]) |
                      static_cast<unsigned>(static_cast<unsigned char>(n.text[1])) << 8;
      m.bigram_bits[pair >> 6] |= std::uint64_t{1} << (pair & 63);
    }
    m.bucket_end[byte] = placed;
    if (placed > m.bucket_begin[byte]) {
      if (first_count == kMaxFirstBytes) fail_build("too many first bytes");
      m.first_bytes[first_count++] = static_cast<unsigned char>(byte);
      m.starts_needle[byte] = true;
    }
  }
  // Unused vector slots repeat the first byte, so the compare loop has a
  // fixed length.
  for (int i = first_count; i < kMaxFirstBytes; ++i) m.first_bytes[i] = m.first_bytes[0];
  return m;
}

const Matcher kMatcher = build_matcher();

inline void check_position(const char* text, std::size_t size, std::size_t i, LineMatch& match) {
  const Matcher& m = kMatcher;
  unsigned pair = static_cast<unsigned char>(text[i]) |
                  static_cast<unsigned>(static_cast<unsigned char>(text[i + 1])) << 8;
  if (((m.bigram_bits[pair >> 6] >> (pair & 63)) & 1) == 0) return;
  std::size_t left = size - i;
  unsigned char first = static_cast<unsigned char>(text[i]);
  for (int k = m.bucket_begin[first]; k < m.bucket_end[first]; ++k) {
    const Needle& n = m.needles[k];
    if (n.length > left || n.text[1] != text[i + 1] ||
        std::memcmp(text + i + 2, n.text + 2, n.length - 2) != 0) {
      continue;
    }
    if (n.category == kKeyNeedle) {
      match.keys |= std::uint32_t{1} << n.index;
    } else if (n.index > match.pattern_index[n.category]) {
      match.pattern_index[n.category] = n.index;
    }
  }
}

int classify(Category category, const char* text, std::size_t size) {
  LineMatch match;
  match_line(text, size, match);
  return matched_row(match, category);
}

}  // namespace

void match_line(const char* text, std::size_t size, LineMatch& match) {
  for (int& index : match.pattern_index) index = -1;
  match.keys = 0;
  const Matcher& m = kMatcher;
  if (size < m.min_length) return;
  std::size_t last_start = size - m.min_length;  // no needle starts later
#if defined(__SSE2__)
  __m128i first[kMaxFirstBytes];
  for (int i = 0; i < kMaxFirstBytes; ++i) first[i] = _mm_set1_epi8(static_cast<char>(m.first_bytes[i]));
  for (std::size_t base = 0; base <= last_start; base += 16) {
    __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + base));
    __m128i hit = _mm_cmpeq_epi8(chunk, first[0]);
    for (int i = 1; i < kMaxFirstBytes; ++i) hit = _mm_or_si128(hit, _mm_cmpeq_epi8(chunk, first[i]));
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hit));
    std::size_t span = last_start - base + 1;
    if (span < 16) mask &= (1u << span) - 1;
    while (mask != 0) {
      std::size_t i = base + static_cast<std::size_t>(__builtin_ctz(mask));
      mask &= mask - 1;
      check_position(text, size, i, match);
    }
  }
#else
  for (std::size_t i = 0; i <= last_start; ++i) {
    if (m.starts_needle[static_cast<unsigned char>(text[i])]) check_position(text, size, i, match);
  }
#endif
}

int matched_row(const LineMatch& match, Category category) {
  int index = match.pattern_index[category];
  if (index < 0) return -1;
  return pattern_list(category).patterns[index].row;
}

int classify_monster(const char* text, std::size_t size) { return classify(kMonster, text, size); }
int classify_item(const char* text, std::size_t size) { return classify(kItem, text, size); }
int classify_artifact(const char* text, std::size_t size) { return classify(kArtifact, text, size); }
int classify_weapon(const char* text, std::size_t size) { return classify(kWeapon, text, size); }

}  // namespace tallymap
