// The text-mode reading rules, at their byte boundaries.
#include "read/map_stream.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "read/map_stream_internal.h"
#include "scan/line_matcher.h"
#include "support/cases.h"
#include "support/scan_text.h"

namespace tallymap {
namespace {

using testing::kBlockSizes;
using testing::kReadings;
using testing::reading_name;
using testing::read_lines;
using Lines = std::vector<std::string>;

// The largest size_t, an offset that none of the inputs here reaches, so a source given it reads
// through to its real end.
constexpr std::size_t kNoFailure = static_cast<std::size_t>(-1);

std::string x(std::size_t n) { return std::string(n, 'x'); }
// The length is passed because these inputs hold NUL bytes: a string built from the pointer alone
// would stop at the first one, and "a\0b\nc\n" would shrink to "a".
std::string bytes(const char* text, std::size_t n) { return std::string(text, n); }

struct ReadCase {
  const char* title;
  std::string input;
  Lines lines;
};

// A line holds at most 254 characters, and the cut comes before the next byte is looked at. So 253
// and an LF make one line, while 254 and an LF make a full line and then an empty one. A dropped
// CR takes no room but a NUL does: 10 characters, the NUL and 243 more fill the first piece, which
// shows only the 10, and 57 are left of the 300. A literal is split after \x1a where a hex digit
// follows, since the escape would otherwise swallow it.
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

// The expected lines are the same for each block size and reading mode, so a rule that looks at
// two bytes, such as CR before LF, must also hold when a block ends between them.
TEST_P(ReadTest, DeliversTheLinesAtEveryBlockSize) {
  const ReadCase& c = GetParam();
  for (MapReading reading : kReadings) {
    for (std::size_t block : kBlockSizes) {
      EXPECT_EQ(read_lines(c.input, block, kNoFailure, reading), c.lines)
          << "block " << block << ", " << reading_name(reading);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Reading, ReadTest, ::testing::ValuesIn(kReadCases),
                         testing::title_name<::testing::TestParamInfo<ReadCase>>);

// The failure offset counts the bytes delivered before the error. Of "a\nbc\nd\n", 3 delivers
// "a\nb" and the unfinished "b" is dropped; 5 delivers "a\nbc\n", so "bc" is whole and stays; 0
// delivers nothing.
TEST(ReadError, EndsTheInputAndDropsThePartialLine) {
  for (MapReading reading : kReadings) {
    for (std::size_t block : kBlockSizes) {
      SCOPED_TRACE(std::to_string(block) + ", " + reading_name(reading));
      EXPECT_EQ(read_lines("a\nbc\nd\n", block, 3, reading), Lines({"a"}));
      EXPECT_EQ(read_lines("a\nbc\nd\n", block, 5, reading), Lines({"a", "bc"}));
      EXPECT_EQ(read_lines("a\nbc\nd\n", block, 0, reading), Lines());
    }
  }
}

TEST(ReadTest, AfterTheEndNoMoreLines) {
  // Each input gives one line and then the end, which holds for good: the
  // bytes after a Ctrl-Z at a line start, or after a read error, stay unread.
  struct {
    std::string input;
    std::size_t fail_at;
  } const cases[] = {
      {"a\x1a", kNoFailure},
      {"a\n\x1a" "b\n", kNoFailure},
      {"a\n\x1a" "b\n\x1a" "c\n", kNoFailure},
      {"a\nb\nc\n", 3},
  };
  for (const auto& c : cases) {
    for (std::size_t block : kBlockSizes) {
      for (MapReading reading : kReadings) {
        MemorySource source{c.input.data(), c.input.size()};
        source.fail_at = c.fail_at;
        // A new source and stream for each combination: the end of input is remembered in them, so
        // a reused pair would have nothing left to give.
        MapStream stream;
        open_map_stream(stream, read_memory_source, &source, kLineFilter, block, reading);
        MapLine line;
        ASSERT_TRUE(read_map_line(stream, line));
        EXPECT_EQ(std::string(line.text, line.size), "a");
        for (int again = 0; again < 3; ++again) {
          EXPECT_FALSE(read_map_line(stream, line))
              << "block " << block << " read " << again << ", " << reading_name(reading);
        }
        // A Ctrl-Z is an ordinary end and leaves a good result. Only the row whose source fails at
        // byte 3 may report a failure, though its lines stop in the same way.
        EXPECT_EQ(!map_stream_result(stream), c.fail_at == 3);
      }
    }
  }
}

TEST(ReadAhead, GivesTheLinesAndTheFailureOfReadingInTurn) {
  // Random bytes with every special byte, in blocks small enough that the
  // scan takes many blocks while the reading thread reads the next ones: a
  // block read again while the scan still held its lines would show here.
  for (unsigned seed = 1; seed <= 12; ++seed) {
    const std::string bytes = testing::random_map_bytes(seed, 20000);
    // The failing offsets run from 1499 for seed 1 to 17988 for seed 12, so the error comes at a
    // different depth for each seed, below the 20000 asked for.
    for (std::size_t fail_at : {kNoFailure, std::size_t{seed * 1499}}) {
      for (std::size_t block : {std::size_t{1}, std::size_t{7}, std::size_t{64}, std::size_t{4096}}) {
        EXPECT_EQ(read_lines(bytes, block, fail_at, MapReading::kAhead), read_lines(bytes, block, fail_at))
            << "seed " << seed << " block " << block << " fail at " << fail_at;
      }
    }
  }
}

// Whether a pair of one of `buckets` starts at text[i]: as the buckets say,
// not as the marker's tables do.
template <std::size_t kCount>
bool pair_at(const PairBucket (&buckets)[kCount], const char* text, std::size_t i) {
  // Reads text[i + 1], so the caller must keep i below the last byte. Both bytes must fit the same
  // bucket: a first of one bucket followed by a second of another is no pair.
  for (const PairBucket& bucket : buckets) {
    // Where char is signed, a byte of 0x80 or more would be a negative index without the cast.
    if (holds_byte(bucket.firsts, static_cast<unsigned char>(text[i])) &&
        holds_byte(bucket.seconds, static_cast<unsigned char>(text[i + 1]))) {
      return true;
    }
  }
  return false;
}

// Works out the pairs of each delivered line from its own bytes and compares them with the bits
// the stream attached. Filter and buckets must describe the same pairs, or the two lists differ
// for no fault of the stream.
template <std::size_t kCount>
void expect_lines_carry_their_pairs(const PairFilter& filter, const PairBucket (&buckets)[kCount]) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    std::string bytes = testing::random_map_bytes(seed, 5000);
    for (std::size_t block : kBlockSizes) {
      MemorySource source{bytes.data(), bytes.size()};
      MapStream stream;
      open_map_stream(stream, read_memory_source, &source, filter, block);
      MapLine line;
      while (read_map_line(stream, line)) {
        std::vector<std::size_t> expected, found;
        // Written as i + 1 < size, not i < size - 1, which would wrap round for an empty line.
        for (std::size_t i = 0; i + 1 < line.size; ++i) {
          if (pair_at(buckets, line.text, i)) expected.push_back(i);
        }
        // A line of n bytes has n - 1 places where a pair can start: 5 bytes give bits 0 to 3.
        // Lines under two bytes have none, and for an empty one size - 1 would wrap.
        if (line.size >= 2) {
          for_each_bit(line.pair_bits, line.pair_bits_offset, line.size - 1,
                       [&](std::size_t i) { found.push_back(i); });
        }
        ASSERT_EQ(found, expected) << "seed " << seed << " block " << block;
        // The flag must be exact in both directions: set for a line with a pair, and clear for one
        // without.
        ASSERT_EQ(line.may_match, !expected.empty()) << "seed " << seed << " block " << block;
      }
    }
  }
}

TEST(LineFilter, EveryLineCarriesExactlyItsOwnPairs) {
  expect_lines_carry_their_pairs(testing::kTestFilter, testing::kTestBuckets);
}

}  // namespace
}  // namespace tallymap
