// The line matcher against a plain substring search of every table text.
#include "scan/line_matcher_internal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "scan/class_key_tables.h"
#include "support/scan_text.h"

namespace tallymap {
namespace {

using testing::PaddedLine;

// The straightforward way: one substring search per pattern and key.
LineMatch naive_match(const std::string& line) {
  LineMatch match;
  match.keys = 0;
  for (int c = 0; c < kCategoryCount; ++c) {
    // An index of -1 stands for no pattern of this category in the line, so a category with an
    // empty list also ends at -1.
    match.pattern_index[c] = -1;
    const PatternList& list = kPatternLists[c];
    for (int i = 0; i < list.count; ++i) {
      // There is no break after a hit, so the last matching pattern in table order wins: if
      // entries 1 and 4 both occur, the result is 4. The fast matcher has to keep the same
      // precedence.
      if (line.find(list.patterns[i].text) != std::string::npos) match.pattern_index[c] = i;
    }
  }
  for (int k = 0; k < kKeyActionCount; ++k) {
    // Keys are independent bits, so a line holding the texts of tests 0 and 2 gives 5.
    if (line.find(kKeyTests[k].text) != std::string::npos) match.keys |= 1u << k;
  }
  return match;
}

// A failed ASSERT returns from this helper only, so the calling test goes on with its next line.
// The messages therefore carry the whole line.
void expect_same(const std::string& line) {
  PaddedLine padded(line);
  LineMatch fast;
  match_line(padded.text(), padded.size(), fast);
  LineMatch slow = naive_match(line);
  for (int c = 0; c < kCategoryCount; ++c) {
    ASSERT_EQ(fast.pattern_index[c], slow.pattern_index[c]) << "category " << c << " in [" << line << "]";
  }
  ASSERT_EQ(fast.keys, slow.keys) << "[" << line << "]";
}

// Read from the tables themselves, so an entry added there is tested without a change here.
std::vector<std::string> all_texts() {
  std::vector<std::string> texts;
  for (int c = 0; c < kCategoryCount; ++c) {
    const PatternList& list = kPatternLists[c];
    for (int i = 0; i < list.count; ++i) texts.push_back(list.patterns[i].text);
  }
  for (const NamedText<KeyPlace>& key : kKeyTests) texts.push_back(key.text);
  return texts;
}

TEST(LineMatcher, FindsEveryTextAtEveryOffsetAndCut) {
  for (const std::string& text : all_texts()) {
    for (std::size_t offset = 0; offset < 40; ++offset) {
      std::string line = std::string(offset, ' ') + text;
      expect_same(line);
      expect_same(line + "\"");
      // The shortened line may still contain another, shorter table text, so it is compared with
      // the plain search instead of being expected to match nothing.
      expect_same(line.substr(0, line.size() - 1));  // one byte short: not found
    }
  }
}

TEST(LineMatcher, AgreesWithSubstringSearchOnRandomLines) {
  // The fixed seed makes every run produce the same lines, so a failure can be repeated.
  std::mt19937 random(20261221);
  std::vector<std::string> pieces = all_texts();
  for (const char* extra : {"\"", " ", "\t", "_", "m", "i", "w", "o", "s", "t", "{", "}", "mon",
                            "item_", "weapon_", "info_player_", "wor", "( 0 0 0 )", "city4_6"}) {
    pieces.push_back(extra);
  }
  for (int n = 0; n < 20000; ++n) {
    std::string line;
    std::size_t length = random() % 254;
    while (line.size() < length) {
      const std::string& piece = pieces[random() % pieces.size()];
      // About one piece in four is cut to a random length from 0 to its full size. With a cut of
      // 3, "item_" gives "ite" from the front or "em_" from the back, which yields near misses.
      std::size_t cut = random() % 4 == 0 ? random() % (piece.size() + 1) : piece.size();
      line += random() % 3 == 0 ? piece.substr(piece.size() - cut) : piece.substr(0, cut);
    }
    // The last piece can overshoot the target length, so the line is capped at 254 bytes.
    if (line.size() > 254) line.resize(254);
    expect_same(line);
  }
}

// The scanner reads an origin line of numbers alone ("origin" "x y z") the
// short way, past the matcher: no other table text may stand in one.
TEST(LineMatcher, APlainOriginLineHoldsNoOtherText) {
  // A text made up solely of these bytes, such as "ring", could stand in an origin line and would
  // fail the check below.
  const std::string kOriginLineBytes = "\"origin 0123456789+-";
  for (const std::string& text : all_texts()) {
    if (text == "origin") continue;
    EXPECT_NE(text.find_first_not_of(kOriginLineBytes), std::string::npos) << text << " fits in an origin line";
  }
  for (const char* line : {"\"origin\" \"0 0 0\"", "\"origin\" \"-2147483648 +12 999\"", "\"origin\" \"\""}) {
    PaddedLine padded(line);
    LineMatch match;
    match_line(padded.text(), padded.size(), match);
    EXPECT_EQ(match.keys, 1u << kReadOrigin) << line;
    for (int c = 0; c < kCategoryCount; ++c) EXPECT_EQ(match.pattern_index[c], -1) << line;
  }
}

TEST(LineMatcher, OnlyTheLineTakesPart) {
  // The bytes after the line's end are readable but are not the line's.
  std::string line = "\"classname\" \"monster_do";
  // The buffer reads on as "monster_dog origin", but the length passed to the matcher ends after
  // "monster_do".
  PaddedLine padded(line + "g origin");
  LineMatch match;
  match_line(padded.text(), line.size(), match);
  EXPECT_EQ(match.pattern_index[kMonster], -1);
  EXPECT_EQ(match.keys, 1u << kTakeClassname) << "the line's own key, not the origin past its end";
}

}  // namespace
}  // namespace tallymap
