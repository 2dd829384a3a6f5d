// The names of a run, through the binary: each argument spelling, the map
// it opens and the report it writes, and the order in which a map's
// spellings are tried.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/cases.h"
#include "support/compiled_map.h"
#include "support/files.h"
#include "support/process.h"
#include "support/tool.h"

namespace tallymap {
namespace {

using testing::read_file;
using testing::run_program;
using testing::title_name;
using testing::ScratchDir;
using testing::write_file;

using testing::kBannerLines;
using testing::kBinary;
using testing::kMiniMap;

std::string success_console(const std::string& shown, const std::string& report) {
  return testing::kBannerLines + testing::done_lines(shown, report);
}

struct NameCase {
  const char* title;
  std::vector<std::string> args;
  std::vector<std::string> dirs;  // made first, in order
  std::string map;                // the map file that exists
  std::string cwd;                // where the tool runs, relative to the scratch dir
  std::string shown;              // map file name on the console and in the report
  std::string report;             // report file name, relative to cwd
};

const NameCase kNameCases[] = {
    {"plain name", {"tower"}, {}, "TOWER.MAP", "", "TOWER.MAP", "tower.lev"},
    {"extension typed", {"tower.map"}, {}, "tower.map", "", "TOWER.MAP", "tower.lev"},
    // .map in any case is the extension: the name the tool shows is a name
    // that can be typed.
    {"upper-case extension", {"E1M1.MAP"}, {}, "E1M1.MAP", "", "E1M1.MAP", "E1M1.lev"},
    {"mixed-case extension", {"Tower.Map"}, {}, "Tower.Map", "", "TOWER.MAP", "Tower.lev"},
    {"mixed-case extension found upper-case", {"Tower.Map"}, {}, "TOWER.MAP", "", "TOWER.MAP", "Tower.lev"},
    // The report replaces the completed name's last extension: a name of
    // two dots keeps the first.
    {"upper-case extension inside the name", {"e1m1.MAP.v2"}, {}, "e1m1.MAP.v2", "", "E1M1.MAP.V2", "e1m1.MAP.lev"},
    {"other extension", {"old.bak"}, {}, "OLD.BAK.MAP", "", "OLD.BAK.MAP", "old.bak.lev"},
    {"a backup's name", {"vrstart.bak.map"}, {}, "vrstart.bak.map", "", "VRSTART.BAK.MAP", "vrstart.bak.lev"},
    {"a version in the name, .map appended", {"e1m1.v1"}, {}, "e1m1.v1.map", "", "E1M1.V1.MAP", "e1m1.v1.lev"},
    {".map inside the name", {"tower.mapx"}, {}, "TOWER.MAPX", "", "TOWER.MAPX", "tower.lev"},
    {"leading full stop", {".tower"}, {}, ".TOWER.MAP", "", ".TOWER.MAP", ".tower.lev"},
    {"empty argument", {""}, {}, ".MAP", "", ".MAP", ".lev"},
    {"digits and punctuation stay", {"map_2b"}, {}, "map_2b.map", "", "MAP_2B.MAP", "map_2b.lev"},
    {"found as typed", {"tower"}, {}, "tower.map", "", "TOWER.MAP", "tower.lev"},
    {"found ignoring case", {"tower"}, {}, "Tower.Map", "", "TOWER.MAP", "tower.lev"},
    {"long name", {"a_map_name_far_longer_than_eight_characters.v2"}, {},
     "a_map_name_far_longer_than_eight_characters.v2.map", "",
     "A_MAP_NAME_FAR_LONGER_THAN_EIGHT_CHARACTERS.V2.MAP",
     "a_map_name_far_longer_than_eight_characters.v2.lev"},
    {"directory kept", {"maps/tower"}, {"maps"}, "maps/tower.map", "", "MAPS/TOWER.MAP", "maps/tower.lev"},
    {"parent directory", {"../maps/e1m1"}, {"maps", "run"}, "maps/E1M1.map", "run",
     "../MAPS/E1M1.MAP", "../maps/e1m1.lev"},
    {"dots in the directory", {"maps.v2/tower"}, {"maps.v2"}, "maps.v2/tower.map", "",
     "MAPS.V2/TOWER.MAP", "maps.v2/tower.lev"},
    {"ignoring case inside a directory", {"maps/tower"}, {"maps"}, "maps/TOWER.map", "",
     "MAPS/TOWER.MAP", "maps/tower.lev"},
    // A compiled map's name ends in .bsp and is taken as it stands (these
    // hold a compiled map of the same entities).
    {"compiled map name", {"e1m1.bsp"}, {}, "e1m1.bsp", "", "E1M1.BSP", "e1m1.lev"},
    {"compiled map name in any case", {"E1M1.Bsp"}, {}, "E1M1.Bsp", "", "E1M1.BSP", "E1M1.lev"},
    {"compiled map found upper-case", {"maps/e1m1.bsp"}, {"maps"}, "maps/E1M1.BSP", "", "MAPS/E1M1.BSP",
     "maps/e1m1.lev"},
    {".bsp inside the name", {"e1m1.bsp.v2"}, {}, "e1m1.bsp.v2.map", "", "E1M1.BSP.V2.MAP", "e1m1.bsp.v2.lev"},
    // Letters outside ASCII are bytes of UTF-8, upper-cased in ASCII only.
    {"a letter outside ASCII", {"ch\xc3\xa2teau"}, {}, "ch\xc3\xa2teau.map", "", "CH\xc3\xa2TEAU.MAP",
     "ch\xc3\xa2teau.lev"},
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.title; }

// The smallest map, compiled where its name asks for a compiled map.
std::string map_bytes(const std::string& name) {
  std::string upper = testing::shown_name(name);
  bool compiled = upper.size() >= 4 && upper.compare(upper.size() - 4, 4, ".BSP") == 0;
  return compiled ? testing::compiled_map(testing::kCompiledKinds[0], std::string(kMiniMap) + '\0') : kMiniMap;
}

// Runs one name case: the map is found, the console and report show the
// names, and the map is untouched.
void check_name_case(const NameCase& c) {
  ScratchDir dir;
  for (const std::string& d : c.dirs) testing::make_dir(dir / d);
  write_file(dir / c.map, map_bytes(c.map));
  std::string cwd = c.cwd.empty() ? dir.path() : dir / c.cwd;

  auto result = run_program(kBinary, c.args, cwd);

  EXPECT_EQ(result.console, success_console(c.shown, c.report));
  EXPECT_EQ(result.errors, "");
  EXPECT_EQ(result.status, 0);
  std::string report;
  ASSERT_TRUE(read_file(cwd + "/" + c.report, report)) << c.report;
  EXPECT_NE(report.find("\r\n  Map File: " + c.shown + "\r\n"), std::string::npos);
  std::string map;
  ASSERT_TRUE(read_file(dir / c.map, map));
  EXPECT_EQ(map, map_bytes(c.map)) << "the map must never be changed";
}

class NameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(NameTest, OpensTheMapAndWritesTheReport) { check_name_case(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Names, NameTest, ::testing::ValuesIn(kNameCases),
                         title_name<::testing::TestParamInfo<NameCase>>);

// Windows paths: both separators split, and a drive letter is a directory.
const NameCase kWindowsNameCases[] = {
    {"backslash directories", {"..\\maps\\e1m1"}, {"maps", "run"}, "maps/E1M1.map", "run",
     "..\\MAPS\\E1M1.MAP", "..\\maps\\e1m1.lev"},
    {"dots in a backslash directory", {"maps.v2\\tower"}, {"maps.v2"}, "maps.v2/tower.map", "",
     "MAPS.V2\\TOWER.MAP", "maps.v2\\tower.lev"},
    {"upper-case extension in a backslash directory", {"maps\\E1M1.MAP"}, {"maps"}, "maps/E1M1.MAP", "",
     "MAPS\\E1M1.MAP", "maps\\E1M1.lev"},
    {"mixed separators", {"maps\\sub/tower"}, {"maps", "maps/sub"}, "maps/sub/tower.map", "",
     "MAPS\\SUB/TOWER.MAP", "maps\\sub/tower.lev"},
};

class WindowsNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(WindowsNameTest, SplitsAtEitherSeparator) {
  if (!testing::kOnWindows) GTEST_SKIP() << "a backslash is an ordinary character in POSIX names";
  check_name_case(GetParam());
}

INSTANTIATE_TEST_SUITE_P(WindowsNames, WindowsNameTest, ::testing::ValuesIn(kWindowsNameCases),
                         title_name<::testing::TestParamInfo<NameCase>>);

// Windows' shells hand "*.map" over unexpanded: the tool expands it in a
// folder of maps saved in mixed case, in name order.
struct WindowsWildcardCase {
  const char* title;
  std::vector<std::string> args;
  std::string console;  // after the banner
  std::string errors;
  int status;
};

const WindowsWildcardCase kWindowsWildcardCases[] = {
    {"every map", {"*.map"},
     testing::done_lines("E1M1.MAP", "E1M1.lev") + testing::done_lines("E1M2.MAP", "e1m2.lev") +
         testing::done_lines("E1M3.MAP", "E1m3.lev"),
     "", 0},
    {"one character for ?", {"E1M?.MAP"},
     testing::done_lines("E1M1.MAP", "E1M1.lev") + testing::done_lines("E1M2.MAP", "e1m2.lev") +
         testing::done_lines("E1M3.MAP", "E1m3.lev"),
     "", 0},
    {"a pattern that matches nothing, among maps", {"e1m1", "*.bsp"},
     testing::done_lines("E1M1.MAP", "e1m1.lev") + "ERROR: Couldn't open \"*.BSP\" for reading.\n",
     "tallymap: *.bsp: no file matches *.bsp\n", 255},
};

void PrintTo(const WindowsWildcardCase& c, std::ostream* os) { *os << c.title; }
class WindowsWildcardTest : public ::testing::TestWithParam<WindowsWildcardCase> {};

TEST_P(WindowsWildcardTest, ExpandsWhatTheShellHandsOver) {
  const WindowsWildcardCase& c = GetParam();
  if (!testing::kOnWindows) GTEST_SKIP() << "POSIX shells expand wildcards themselves";
  ScratchDir dir;
  for (const char* map : {"E1M1.MAP", "e1m2.map", "E1m3.Map"}) write_file(dir / map, kMiniMap);
  write_file(dir / "notes.txt", "not a map");
  auto result = run_program(kBinary, c.args, dir.path());
  EXPECT_EQ(result.console, kBannerLines + c.console);
  EXPECT_EQ(result.errors, c.errors);
  EXPECT_EQ(result.status, c.status);
}

INSTANTIATE_TEST_SUITE_P(WindowsWildcards, WindowsWildcardTest, ::testing::ValuesIn(kWindowsWildcardCases),
                         title_name<::testing::TestParamInfo<WindowsWildcardCase>>);

// --- which spelling of a map is read ----------------------------------------

struct LookupCase {
  const char* title;
  std::vector<std::string> files;  // each holds a map naming itself
  std::string argument;
  std::string read;  // the file that must be read, "" for none
};

const LookupCase kLookupCases[] = {
    {"as typed before upper case", {"tower.map", "TOWER.MAP"}, "tower", "tower.map"},
    {"upper case before other spellings", {"TOWER.MAP", "Tower.Map"}, "tower", "TOWER.MAP"},
    {"typed in upper case", {"TOWER.MAP", "tower.map"}, "TOWER", "TOWER.MAP"},
    {"other spellings in byte order", {"tower.MAP", "Tower.Map"}, "tower", "Tower.Map"},
    {"the typed directory before one that differs in case", {"maps/e2m1.map", "MAPS/E2M1.MAP"}, "maps/e2m1",
     "maps/e2m1.map"},
    {"upper case only in the last component", {"maps/e2m1.map", "MAPS/E2M1.MAP"}, "MAPS/e2m1", "MAPS/E2M1.MAP"},
    {"never in another directory", {"maps/other.map", "MAPS/E2M1.MAP"}, "maps/e2m1", ""},
    {"any spelling inside the typed directory", {"maps/E2m1.Map", "MAPS/E2M1.MAP"}, "maps/e2m1",
     "maps/E2m1.Map"},
};

void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.title; }
class LookupTest : public ::testing::TestWithParam<LookupCase> {};

TEST_P(LookupTest, ReadsTheRightFile) {
  const LookupCase& c = GetParam();
  if (testing::kOnWindows) GTEST_SKIP() << "Windows file names ignore case: one spelling is all there is";
  ScratchDir dir;
  for (const std::string& file : c.files) {
    std::size_t slash = file.rfind('/');
    if (slash != std::string::npos) testing::make_dir(dir / file.substr(0, slash));
    write_file(dir / file, testing::map_from(file));
  }

  auto result = run_program(kBinary, {c.argument}, dir.path());

  std::string shown = testing::shown_name(c.argument + ".map");
  std::string report_name = c.argument + ".lev";
  if (c.read.empty()) {
    EXPECT_EQ(result.console, kBannerLines + "ERROR: Couldn't open \"" + shown + "\" for reading.\n");
    EXPECT_EQ(result.status, 255);
    return;
  }
  EXPECT_EQ(result.console, kBannerLines + testing::done_lines(shown, report_name));
  std::string text;
  ASSERT_TRUE(read_file(dir / report_name, text));
  EXPECT_NE(text.find("   Message: " + c.read + "\r\n"), std::string::npos) << text.substr(0, 200);
}

INSTANTIATE_TEST_SUITE_P(Lookup, LookupTest, ::testing::ValuesIn(kLookupCases),
                         testing::title_name<::testing::TestParamInfo<LookupCase>>);

}  // namespace
}  // namespace tallymap
