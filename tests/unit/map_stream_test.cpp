// The text-mode reading rules, at their byte boundaries.
#include "platform/map_stream.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "support/process.h"
#include "scan/line_matcher.h"
#include "support/scan_text.h"

namespace tallymap {
namespace {

using testing::kBlockSizes;
using testing::read_lines;
using Lines = std::vector<std::string>;

std::string x(std::size_t n) { return std::string(n, 'x'); }
std::string bytes(const char* text, std::size_t n) { return std::string(text, n); }

struct ReadCase {
  const char* title;
  std::string input;
  Lines lines;
};

const ReadCase kReadCases[] = {
    {"LF ends a line", "a\nb\n", {"a", "b"}},
    {"last line without LF", "a\nb", {"a", "b"}},
    {"empty file", "", {}},
    {"lone LF is an empty line", "\n", {""}},
    {"CR LF", "a\r\nb\r\n", {"a", "b"}},
    {"lone CR is dropped", "a\rb\n", {"ab"}},
    {"second of two CRs stays", "a\r\r\nb\n", {"a\r", "b"}},
    {"CR at the end of the file", "a\r", {"a"}},
    {"Ctrl-Z at the start ends the input", "\x1a" "a\n", {}},
    {"Ctrl-Z after a line ends the input", "a\n\x1a" "b\n", {"a"}},
    {"Ctrl-Z inside a line splits it", "ab\x1a" "cd\n", {"ab", "cd"}},
    {"CR before Ctrl-Z at a line start", "a\n\r\x1a" "b\n", {"a"}},
    {"Ctrl-Z then LF gives an empty line", "a\x1a\nb\n", {"a", "", "b"}},
    {"NUL ends the text, not the line", bytes("a\0b\nc\n", 6), {"a", "c"}},
    {"NUL first", bytes("\0abc\nd", 6), {"", "d"}},
    {"NUL before CR LF", bytes("a\0\r\nb", 5), {"a", "b"}},
    {"253 characters and LF", x(253) + "\n" + "y", {x(253), "y"}},
    {"254 characters and LF", x(254) + "\n" + "y", {x(254), "", "y"}},
    {"253 characters and CR LF", x(253) + "\r\ny", {x(253), "y"}},
    {"254 characters and CR LF", x(254) + "\r\ny", {x(254), "", "y"}},
    {"300 characters", x(300) + "\n", {x(254), x(46)}},
    {"long line without LF", x(600), {x(254), x(254), x(92)}},
    {"dropped CR does not count", x(200) + "\r" + x(54) + "\ny", {x(254), "", "y"}},
    {"Ctrl-Z right after 254 characters", x(254) + "\x1a" + "y\n", {x(254)}},
    {"NUL in a long line", x(10) + std::string(1, '\0') + x(300) + "\n", {x(10), x(57)}},
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.title; }

class ReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadTest, DeliversTheLinesAtEveryBlockSize) {
  const ReadCase& c = GetParam();
  for (std::size_t block : kBlockSizes) {
    EXPECT_EQ(read_lines(c.input, block), c.lines) << "block " << block;
  }
}

INSTANTIATE_TEST_SUITE_P(Reading, ReadTest, ::testing::ValuesIn(kReadCases),
                         testing::title_name<::testing::TestParamInfo<ReadCase>>);

TEST(ReadError, EndsTheInputAndDropsThePartialLine) {
  for (std::size_t block : kBlockSizes) {
    EXPECT_EQ(read_lines("a\nbc\nd\n", block, 3), Lines({"a"})) << block;
    EXPECT_EQ(read_lines("a\nbc\nd\n", block, 5), Lines({"a", "bc"})) << block;
    EXPECT_EQ(read_lines("a\nbc\nd\n", block, 0), Lines()) << block;
  }
}

TEST(ReadTest, AfterTheEndNoMoreLines) {
  // Each input gives one line and then the end, which holds for good: the
  // bytes after a Ctrl-Z at a line start, or after a read error, stay unread.
  struct {
    std::string input;
    std::size_t fail_at;
  } const cases[] = {
      {"a\x1a", static_cast<std::size_t>(-1)},
      {"a\n\x1a" "b\n", static_cast<std::size_t>(-1)},
      {"a\n\x1a" "b\n\x1a" "c\n", static_cast<std::size_t>(-1)},
      {"a\nb\nc\n", 3},
  };
  for (const auto& c : cases) {
    for (std::size_t block : kBlockSizes) {
      MemorySource source{c.input.data(), c.input.size()};
      source.fail_at = c.fail_at;
      MapStream stream;
      open_map_stream(stream, read_memory_source, &source, block);
      MapLine line;
      ASSERT_TRUE(read_map_line(stream, line));
      EXPECT_EQ(std::string(line.text, line.size), "a");
      for (int again = 0; again < 3; ++again) {
        EXPECT_FALSE(read_map_line(stream, line)) << "block " << block << " read " << again;
      }
      EXPECT_EQ(map_stream_failed(stream), c.fail_at == 3);
    }
  }
}


// Byte pairs from two-character texts.
BytePairs pairs_of(std::initializer_list<const char*> texts) {
  BytePairs pairs;
  for (const char* pair : texts) {
    pairs.first[pairs.count] = static_cast<unsigned char>(pair[0]);
    pairs.second[pairs.count] = static_cast<unsigned char>(pair[1]);
    ++pairs.count;
  }
  return pairs;
}

BytePairs some_pairs() { return pairs_of({"r_", "ab", "\r\n", "xx", "}{", "a\x1a"}); }

// Nine pairs that share no byte: more than eight buckets, none mergeable.
BytePairs unbucketable_pairs() { return pairs_of({"az", "by", "cx", "dw", "ev", "fu", "gt", "hs", "ir"}); }

std::string random_map_bytes(unsigned seed, std::size_t size) {
  std::mt19937 random(seed);
  const char alphabet[] = "ab_rx{}\n\n\n\r\x1a\t \"mnogiwsdtzycevfuh";
  std::string bytes(size, ' ');
  for (char& c : bytes) c = alphabet[random() % (sizeof alphabet - 1)];
  for (int i = 0; i < 20; ++i) bytes[random() % size] = '\0';
  for (int i = 0; i < 3; ++i) bytes.insert(random() % size, std::string(300, 'a'));
  return bytes;
}

TEST(LineFilter, EveryLineCarriesExactlyItsOwnPairs) {
  for (const BytePairs& pairs : {some_pairs(), line_filter_pairs()})
  for (unsigned seed = 1; seed <= 20; ++seed) {
    std::string bytes = random_map_bytes(seed, 5000);
    for (std::size_t block : kBlockSizes) {
      MemorySource source{bytes.data(), bytes.size()};
      MapStream stream;
      open_map_stream(stream, read_memory_source, &source, block);
      set_line_filter(stream, pairs);
      MapLine line;
      while (read_map_line(stream, line)) {
        std::vector<std::size_t> expected, found;
        for (std::size_t i = 0; i + 1 < line.size; ++i) {
          for (int k = 0; k < pairs.count; ++k) {
            if (static_cast<unsigned char>(line.text[i]) == pairs.first[k] &&
                static_cast<unsigned char>(line.text[i + 1]) == pairs.second[k]) {
              expected.push_back(i);
              break;
            }
          }
        }
        if (line.size >= 2) {
          for_each_bit(line.pair_bits, line.pair_bits_offset, line.size - 1,
                       [&](std::size_t i) { found.push_back(i); });
        }
        ASSERT_EQ(found, expected) << "seed " << seed << " block " << block;
        ASSERT_EQ(line.may_match, !expected.empty()) << "seed " << seed << " block " << block;
      }
    }
  }
}

TEST(ByteMarks, EveryVariantMarksAlike) {
  // The scanner's ten pairs merge into nibble buckets; nine unrelated pairs
  // cannot, and take the compares.
  ASSERT_TRUE(prepare_pair_filter(line_filter_pairs()).nibble_tables);
  ASSERT_TRUE(prepare_pair_filter(some_pairs()).nibble_tables);
  ASSERT_FALSE(prepare_pair_filter(unbucketable_pairs()).nibble_tables);
  for (const BytePairs& test_pairs : {some_pairs(), unbucketable_pairs(), line_filter_pairs()}) {
  PairFilter pairs = prepare_pair_filter(test_pairs);
  for (unsigned seed = 1; seed <= 10; ++seed) {
    std::string bytes = random_map_bytes(seed, 4096);
    for (std::size_t size : {0u, 1u, 63u, 64u, 65u, 1000u, 4096u}) {
      std::vector<char> data(bytes.begin(), bytes.begin() + static_cast<long>(size));
      data.resize(size + 128, 'r');
      std::vector<std::uint64_t> want_s(size / 64 + 2), want_p(size / 64 + 2), want_e(size / 64 + 2);
      mark_bytes(data.data(), size, pairs, want_s.data(), want_p.data(), want_e.data(), MarkVariant::kScalar);
      for (MarkVariant variant : {MarkVariant::kSse2, MarkVariant::kAvx2, MarkVariant::kBest}) {
        if (!mark_variant_available(variant)) continue;
        std::vector<std::uint64_t> s(size / 64 + 2), p(size / 64 + 2), e(size / 64 + 2);
        mark_bytes(data.data(), size, pairs, s.data(), p.data(), e.data(), variant);
        EXPECT_EQ(s, want_s) << "size " << size;
        EXPECT_EQ(p, want_p) << "size " << size;
        EXPECT_EQ(e, want_e) << "size " << size;
      }
    }
  }
  }
}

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

}  // namespace
}  // namespace tallymap
