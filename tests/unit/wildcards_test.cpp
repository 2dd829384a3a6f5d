// The tool's own wildcard matching, for the shells that hand "*.map" over
// as it stands (cmd, PowerShell): each pattern against a folder of files,
// matched as a POSIX shell matches, ASCII case ignored, in name order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/names.h"
#include "support/cases.h"
#include "support/files.h"

namespace tallymap {
namespace {

// The escaped pair is one accented letter in UTF-8, two bytes long, which tells matching by
// character from matching by byte.
const std::vector<std::string> kFolder = {"E1M1.MAP", "e1m2.map", "E1m3.Map", "e1m10.map", "notes.txt",
                                          ".hidden.map", "ch\xc3\xa2teau.map", "maps/start.map"};

struct WildcardCase {
  const char* title;
  // Relative to the scratch folder, as are the expected matches.
  std::string pattern;
  std::vector<std::string> matches;
};

const WildcardCase kWildcardCases[] = {
    {"every map, whatever its case", "*.map",
     {"ch\xc3\xa2teau.map", "E1M1.MAP", "e1m10.map", "e1m2.map", "E1m3.Map"}},
    {"one character for ?", "E1M?.MAP", {"E1M1.MAP", "e1m2.map", "E1m3.Map"}},
    {"? is one character, not one byte", "ch?teau.*", {"ch\xc3\xa2teau.map"}},
    {"a hidden name only by a leading dot", ".*", {".hidden.map"}},
    {"in a folder, which is kept", "maps/*", {"maps/start.map"}},
    {"several stars", "*1*.m*p", {"E1M1.MAP", "e1m10.map", "e1m2.map", "E1m3.Map"}},
    {"nothing matches", "*.bsp", {}},
};

void PrintTo(const WildcardCase& c, std::ostream* os) { *os << c.title; }
class WildcardTest : public ::testing::TestWithParam<WildcardCase> {};

TEST_P(WildcardTest, MatchesAsAShellWould) {
  const WildcardCase& c = GetParam();
  testing::ScratchDir dir;
  testing::make_dir(dir / "maps");
  for (const std::string& file : kFolder) testing::write_file(dir / file, "");
  std::vector<std::string> matches = match_wildcards(dir.path() + "/" + c.pattern);
  // Matches come back with the folder the pattern named, so its path and the slash after it are
  // cut off, leaving maps/start.map for example.
  for (std::string& match : matches) match.erase(0, dir.path().size() + 1);
  EXPECT_EQ(matches, c.matches);
  // Looks at the pattern's text alone, so it holds for *.bsp too, which matches no file.
  EXPECT_TRUE(has_wildcards(c.pattern));
}

INSTANTIATE_TEST_SUITE_P(Wildcards, WildcardTest, ::testing::ValuesIn(kWildcardCases),
                         testing::title_name<::testing::TestParamInfo<WildcardCase>>);

TEST(Wildcards, OnlyTheLastComponentCounts) {
  // The star sits in the folder part, so the path counts as a plain name.
  EXPECT_FALSE(has_wildcards("maps*/e1m1"));
  EXPECT_TRUE(has_wildcards("maps/e1m?"));
}

}  // namespace
}  // namespace tallymap
