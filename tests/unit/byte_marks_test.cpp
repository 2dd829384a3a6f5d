// The byte markers: every one this processor has marks exactly what the
// scalar one does, and the scalar one marks what the contract says.
#include "read/byte_marks.h"

#include <gtest/gtest.h>

#include "support/cases.h"

#include <string>
#include <vector>

#include "scan/line_matcher.h"
#include "support/scan_text.h"

namespace tallymap {
namespace {

// A bucket whose first bytes are no product of nibbles: 'a' (0x61) and
// 'R' (0x52) have the nibbles of 'b' and 'Q' too.
constexpr PairBucket kNotNibbles[] = {{"aR", "x"}};
static_assert(!describes_exactly(make_pair_filter(kNotNibbles), kNotNibbles));

struct Marks {
  std::vector<std::uint64_t> specials, pairs, events;
  explicit Marks(std::size_t size) : specials(size / 64 + 2), pairs(size / 64 + 2), events(size / 64 + 2) {}
};

Marks mark(const std::vector<char>& data, std::size_t size, const PairFilter& filter, MarkVariant variant) {
  Marks m(size);
  mark_bytes(data.data(), size, filter, m.specials.data(), m.pairs.data(), m.events.data(), variant);
  return m;
}

bool bit(const std::vector<std::uint64_t>& bits, std::size_t i) { return (bits[i / 64] >> (i % 64)) & 1; }

// Random map bytes of `size`, readable past it as the contract asks.
std::vector<char> block_of(unsigned seed, std::size_t size) {
  std::string bytes = testing::random_map_bytes(seed, 4096);
  std::vector<char> data(bytes.begin(), bytes.begin() + static_cast<long>(size));
  data.resize(size + 128, 'r');
  return data;
}

TEST(ByteMarks, ScalarMarksWhatTheContractSays) {
  for (unsigned seed = 1; seed <= 10; ++seed) {
    std::vector<char> data = block_of(seed, 4096);
    Marks m = mark(data, 4096, testing::kTestFilter, MarkVariant::kScalar);
    for (std::size_t i = 0; i < 4096; ++i) {
      auto c0 = static_cast<unsigned char>(data[i]), c1 = static_cast<unsigned char>(data[i + 1]);
      bool special = c0 == '\n' || c0 == '\r' || c0 == 0x1a || c0 == 0;
      bool pair = false;
      for (const PairBucket& b : testing::kTestBuckets) pair = pair || (holds_byte(b.firsts, c0) && holds_byte(b.seconds, c1));
      bool event = pair || c0 == '{' || c0 == '}' || c0 == '"' || c0 == 0x1a || c0 == 0 || (c0 == '\r' && c1 != '\n');
      ASSERT_EQ(bit(m.specials, i), special) << "seed " << seed << " at " << i;
      ASSERT_EQ(bit(m.pairs, i), pair) << "seed " << seed << " at " << i;
      ASSERT_EQ(bit(m.events, i), event) << "seed " << seed << " at " << i;
    }
  }
}

// Each vector marker against the scalar one, which is the oracle; one the
// processor lacks says so and skips.
struct VariantCase {
  const char* title;
  MarkVariant variant;
};
const VariantCase kVariantCases[] = {{"SSSE3", MarkVariant::kSsse3},
                                     {"AVX2", MarkVariant::kAvx2},
                                     {"AVX-512BW", MarkVariant::kAvx512},
                                     {"NEON", MarkVariant::kNeon},
                                     {"the best there is", MarkVariant::kBest}};
void PrintTo(const VariantCase& c, std::ostream* os) { *os << c.title; }
class VariantTest : public ::testing::TestWithParam<VariantCase> {};

TEST_P(VariantTest, MarksAsTheScalarMarkerDoes) {
  const VariantCase& c = GetParam();
  if (!mark_variant_available(c.variant)) GTEST_SKIP() << "this processor has no " << c.title;
  for (const PairFilter* filter : {&testing::kTestFilter, &kLineFilter}) {
    for (unsigned seed = 1; seed <= 10; ++seed) {
      for (std::size_t size : {0u, 1u, 15u, 16u, 31u, 32u, 63u, 64u, 65u, 127u, 128u, 1000u, 4096u}) {
        std::vector<char> data = block_of(seed, size);
        Marks want = mark(data, size, *filter, MarkVariant::kScalar);
        Marks got = mark(data, size, *filter, c.variant);
        EXPECT_EQ(got.specials, want.specials) << "size " << size;
        EXPECT_EQ(got.pairs, want.pairs) << "size " << size;
        EXPECT_EQ(got.events, want.events) << "size " << size;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Variants, VariantTest, ::testing::ValuesIn(kVariantCases),
                         testing::title_name<::testing::TestParamInfo<VariantCase>>);

TEST(ByteMarks, BitRangesAtWordEdges) {
  std::uint64_t bits[4] = {std::uint64_t{1} << 63, 1, 0, std::uint64_t{1} << 5};
  EXPECT_TRUE(any_bit(bits, 63, 1));
  EXPECT_FALSE(any_bit(bits, 0, 63));
  EXPECT_TRUE(any_bit(bits, 60, 5));
  EXPECT_FALSE(any_bit(bits, 65, 132));
  EXPECT_TRUE(any_bit(bits, 65, 133));
  std::vector<std::size_t> seen;
  for_each_bit(bits, 62, 136, [&](std::size_t i) { seen.push_back(i); });
  EXPECT_EQ(seen, (std::vector<std::size_t>{1, 2, 135}));
}

TEST(ByteMarks, FindByteFindsTheFirstWithinTheRangeOnly) {
  // Bytes one bit or one borrow away from the quote: 0xA2 has its high
  // bit too, 0x21 and 0x23 are next to it, and a NUL next to a quote is
  // where a borrowing search sees a quote one byte early. Every range of
  // every text, against a byte-by-byte search; a quote past `size` stands
  // in the padding and is not found.
  const char alphabet[] = {'"', static_cast<char>(0xA2), 0x21, 0x23, 0, 'a'};
  unsigned seed = 7;
  for (int round = 0; round < 200; ++round) {
    std::vector<char> text(40 + 8);
    for (char& c : text) {
      seed = seed * 1103515245u + 12345u;
      c = alphabet[(seed >> 16) % sizeof alphabet];
    }
    for (std::size_t size = 0; size <= 40; ++size) {
      for (std::size_t from = 0; from <= size; ++from) {
        std::size_t expected = from, either = from;
        while (expected < size && text[expected] != '"') ++expected;
        while (either < size && text[either] != '"' && text[either] != 'a') ++either;
        ASSERT_EQ(find_byte(text.data(), from, size, '"'), expected) << "round " << round << " from " << from
                                                                    << " size " << size;
        ASSERT_EQ(find_byte(text.data(), from, size, '"', 'a'), either) << "round " << round << " from " << from
                                                                       << " size " << size;
      }
    }
  }
}

}  // namespace
}  // namespace tallymap
