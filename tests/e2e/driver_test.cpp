// The command line, the file names and the console, through the binary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/process.h"
#include "support/tool.h"

namespace tallymap {
namespace {

using testing::read_file;
using testing::run_program;
using testing::title_name;
using testing::ScratchDir;
using testing::write_file;

using testing::kBinary;
using testing::kMiniMap;

// The whole console of a run with one map that succeeds, banner included, so a test can compare it
// in one step.
std::string success_console(const std::string& shown, const std::string& report) {
  return testing::kBannerLines + testing::done_lines(shown, report);
}

// Separates the names that can differ for one map: as typed, as it lies on disk, as shown, and as
// the report is called.
struct NameCase {
  const char* title;
  std::vector<std::string> args;
  // A parent has to come before its child, as "maps" before "maps/sub".
  std::vector<std::string> dirs;  // made first, in order
  // Relative to the scratch folder, not to cwd, and written with / on every system.
  std::string map;                // the map file that exists
  // Empty means the scratch folder itself.
  std::string cwd;                // where the tool runs, relative to the scratch dir
  std::string shown;              // map file name on the console and in the report
  // Also the path under which the test reads the report back.
  std::string report;             // report file name, relative to cwd
};

const NameCase kNameCases[] = {
    {"plain name", {"tower"}, {}, "TOWER.MAP", "", "TOWER.MAP", "tower.lev"},
    {"extension typed", {"tower.map"}, {}, "tower.map", "", "TOWER.MAP", "tower.lev"},
    {"upper-case extension is not found", {"TOWER.MAP"}, {}, "TOWER.MAP.MAP", "", "TOWER.MAP.MAP", "TOWER.lev"},
    {"other extension", {"old.bak"}, {}, "OLD.BAK.MAP", "", "OLD.BAK.MAP", "old.lev"},
    {".map inside the name", {"tower.mapx"}, {}, "TOWER.MAPX", "", "TOWER.MAPX", "tower.lev"},
    {"leading full stop", {".tower"}, {}, ".TOWER.MAP", "", ".TOWER.MAP", ".lev"},
    {"empty argument", {""}, {}, ".MAP", "", ".MAP", ".lev"},
    {"digits and punctuation stay", {"map_2b"}, {}, "map_2b.map", "", "MAP_2B.MAP", "map_2b.lev"},
    {"found as typed", {"tower"}, {}, "tower.map", "", "TOWER.MAP", "tower.lev"},
    {"found ignoring case", {"tower"}, {}, "Tower.Map", "", "TOWER.MAP", "tower.lev"},
    {"long name", {"a_map_name_far_longer_than_eight_characters.v2"}, {},
     "a_map_name_far_longer_than_eight_characters.v2.map", "",
     "A_MAP_NAME_FAR_LONGER_THAN_EIGHT_CHARACTERS.V2.MAP",
     "a_map_name_far_longer_than_eight_characters.lev"},
    {"directory kept", {"maps/tower"}, {"maps"}, "maps/tower.map", "", "MAPS/TOWER.MAP", "maps/tower.lev"},
    {"parent directory", {"../maps/e1m1"}, {"maps", "run"}, "maps/E1M1.map", "run",
     "../MAPS/E1M1.MAP", "../maps/e1m1.lev"},
    {"dots in the directory", {"maps.v2/tower"}, {"maps.v2"}, "maps.v2/tower.map", "",
     "MAPS.V2/TOWER.MAP", "maps.v2/tower.lev"},
    {"ignoring case inside a directory", {"maps/tower"}, {"maps"}, "maps/TOWER.map", "",
     "MAPS/TOWER.MAP", "maps/tower.lev"},
    // Letters outside ASCII are bytes of UTF-8, upper-cased in ASCII only.
    {"a letter outside ASCII", {"ch\xc3\xa2teau"}, {}, "ch\xc3\xa2teau.map", "", "CH\xc3\xa2TEAU.MAP",
     "ch\xc3\xa2teau.lev"},
};

// Makes a failing case print its title in place of the struct's bytes.
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.title; }

// Runs one name case: the map is found, the console and report show the
// names, and the map is untouched.
void check_name_case(const NameCase& c) {
  ScratchDir dir;
  for (const std::string& d : c.dirs) testing::make_dir(dir / d);
  write_file(dir / c.map, kMiniMap);
  // A row with .. in its argument needs this: ../maps/e1m1 is found only from inside run.
  std::string cwd = c.cwd.empty() ? dir.path() : dir / c.cwd;

  auto result = run_program(kBinary, c.args, cwd);

  EXPECT_EQ(result.console, success_console(c.shown, c.report));
  EXPECT_EQ(result.errors, "");
  EXPECT_EQ(result.status, 0);
  std::string report;
  // A failed ASSERT returns from this function alone, which is why it has to return void; the test
  // that called it still counts as failed.
  ASSERT_TRUE(read_file(cwd + "/" + c.report, report)) << c.report;
  // The line ends on both sides pin the whole line, so TOWER.MAP can't be satisfied by
  // TOWER.MAP.MAP.
  EXPECT_NE(report.find("\r\n  Map File: " + c.shown + "\r\n"), std::string::npos);
  std::string map;
  // Uses the name on disk, not the one typed or shown, and compares every byte with what was
  // written.
  ASSERT_TRUE(read_file(dir / c.map, map));
  EXPECT_EQ(map, kMiniMap) << "the map must never be changed";
}

class NameTest : public ::testing::TestWithParam<NameCase> {};

// The check is a free function so that the Windows rows further down can use it too.
TEST_P(NameTest, OpensTheMapAndWritesTheReport) { check_name_case(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Names, NameTest, ::testing::ValuesIn(kNameCases),
                         title_name<::testing::TestParamInfo<NameCase>>);

// Windows paths: both separators split, and a drive letter is a directory.
const NameCase kWindowsNameCases[] = {
    {"backslash directories", {"..\\maps\\e1m1"}, {"maps", "run"}, "maps/E1M1.map", "run",
     "..\\MAPS\\E1M1.MAP", "..\\maps\\e1m1.lev"},
    {"dots in a backslash directory", {"maps.v2\\tower"}, {"maps.v2"}, "maps.v2/tower.map", "",
     "MAPS.V2\\TOWER.MAP", "maps.v2\\tower.lev"},
    {"mixed separators", {"maps\\sub/tower"}, {"maps", "maps/sub"}, "maps/sub/tower.map", "",
     "MAPS\\SUB/TOWER.MAP", "maps\\sub/tower.lev"},
};

class WindowsNameTest : public ::testing::TestWithParam<NameCase> {};

// The table is compiled on every system, and its rows show up as skipped where they don't apply.
TEST_P(WindowsNameTest, SplitsAtEitherSeparator) {
  // Elsewhere ..\maps\e1m1 is one file name and not a path, so the map would not be found. The
  // skip returns before the check runs.
  if (!testing::kOnWindows) GTEST_SKIP() << "a backslash is an ordinary character in POSIX names";
  check_name_case(GetParam());
}

INSTANTIATE_TEST_SUITE_P(WindowsNames, WindowsNameTest, ::testing::ValuesIn(kWindowsNameCases),
                         title_name<::testing::TestParamInfo<NameCase>>);

// Compares the unconverted output, which the name cases above don't look at.
TEST(Console, LinesEndAsTheSystemExpects) {
  ScratchDir dir;
  write_file(dir / "tower.map", kMiniMap);
  auto result = run_program(kBinary, {"tower"}, dir.path());
  // The C runtime on Windows writes \r\n for each \n in text mode; other systems leave it alone.
  const char* end = testing::kOnWindows ? "\r\n" : "\n";
  EXPECT_EQ(result.raw_console, std::string(end) + "MARVOLAN'S STATISTICS" + end +
                                    "processing \"TOWER.MAP\", please wait..." + end +
                                    "...output sent to \"tower.lev\"." + end);
}

}  // namespace
}  // namespace tallymap
