// The text-mode reading rules, at their byte boundaries.
#include "platform/map_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/process.h"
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
  MemorySource source{"a\x1a", 2};
  MapStream stream;
  open_map_stream(stream, read_memory_source, &source, 1);
  MapLine line;
  EXPECT_TRUE(read_map_line(stream, line));
  EXPECT_FALSE(read_map_line(stream, line));
  EXPECT_FALSE(read_map_line(stream, line));
}

}  // namespace
}  // namespace tallymap
