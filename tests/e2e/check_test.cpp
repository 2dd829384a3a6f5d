// --check through the binary: the findings' lines and nothing else on the
// console, no file written, the exit status of each outcome, the choice of
// checks, and the findings in the data output.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

#include "support/cases.h"
#include "support/files.h"
#include "support/process.h"
#include "support/tool.h"

namespace tallymap {
namespace {

using nlohmann::json;
using testing::file_text;
using testing::list_dir;
using testing::run_program;
using testing::ScratchDir;
using testing::write_file;

// A map with a start and nothing to find.
const char kClean[] =
    "{\n\"classname\" \"worldspawn\"\n}\n{\n\"classname\" \"info_player_start\"\n}\n"
    "{\n\"classname\" \"monster_dog\"\n\"spawnflags\" \"256\"\n}\n";
// Line 4: a warning (two deathmatch starts); line 6: an error (a target
// that names nothing).
const char kFlawed[] =
    "{\n\"classname\" \"worldspawn\"\n}\n{\n\"classname\" \"trigger_relay\"\n\"target\" \"gone\"\n}\n"
    "{\n\"classname\" \"info_player_deathmatch\"\n}\n{\n\"classname\" \"info_player_deathmatch\"\n}\n";
// Only a warning: a worldspawn with an empty message.
const char kWarned[] = "{\n\"classname\" \"worldspawn\"\n\"message\" \"\"\n}\n";

// The position is that of the "target" key, on the sixth line of kFlawed, not of the brace that
// opens its entity.
const std::string kFlawedError =
    "flawed.map:6:1: error [missing-target] trigger_relay targets \"gone\", which no entity's targetname is\n";
const std::string kFlawedWarning =
    "flawed.map:8:1: warning [few-deathmatch-starts] the map has 2 info_player_deathmatch, fewer than 4\n";
const std::string kWarnedWarning = "warned.map:3:1: warning [empty-value] worldspawn gives the key \"message\" an empty value\n";

// One run of the binary and all it must give back. A status of 1 means findings that reach the
// failing level, and 0 that none do, though warnings may have been printed. 255 stands for a map
// that could not be opened or an option that was refused, and wins over 1 when both apply.
struct CheckRunCase {
  const char* title;
  std::vector<std::string> args;
  // The console text is compared whole, so a line too many fails as surely as a missing one.
  // Findings follow the order of the map arguments, and a map that cannot be opened has its ERROR
  // line in its own place among them.
  std::string console;
  std::string errors;
  int status;
};

// The rows join the strings defined above, which must stay above: within one source file such
// objects are initialized in the order of their definitions. The row with -j 4 names the
// unreadable map first and a map without findings third, so it shows that output keeps the order
// of the arguments whichever thread finishes first.
const CheckRunCase kCheckRunCases[] = {
    {"nothing found", {"--check", "clean.map"}, "", "", 0},
    {"an error fails", {"--check", "clean.map", "flawed.map"}, kFlawedError + kFlawedWarning, "", 1},
    {"a warning alone passes", {"--check", "warned.map"}, kWarnedWarning, "", 0},
    {"a warning fails with --fail-on warning", {"--check", "--fail-on", "warning", "warned.map"}, kWarnedWarning, "",
     1},
    {"--fail-on error, as by default", {"--check", "--fail-on=error", "warned.map"}, kWarnedWarning, "", 0},
    {"only the checks named", {"--check=few-deathmatch-starts,empty-value", "flawed.map", "warned.map"},
     kFlawedWarning + kWarnedWarning, "", 0},
    {"all but one", {"--check=-missing-target", "flawed.map"}, kFlawedWarning, "", 0},
    {"a threshold", {"--check", "--min-deathmatch", "2", "flawed.map"}, kFlawedError, "", 1},
    // A map that cannot be read is told as without --check, and fails the
    // run whatever the findings.
    {"a map that cannot be read", {"--check", "gone.map", "flawed.map"},
     "ERROR: Couldn't open \"GONE.MAP\" for reading.\n" + kFlawedError + kFlawedWarning,
     "tallymap: gone.map: No such file or directory\n", 255},
    {"the same on threads", {"-j", "4", "--check", "gone.map", "flawed.map", "clean.map", "warned.map"},
     "ERROR: Couldn't open \"GONE.MAP\" for reading.\n" + kFlawedError + kFlawedWarning + kWarnedWarning,
     "tallymap: gone.map: No such file or directory\n", 255},
    {"an unknown check", {"--check=no-such", "clean.map"},
     testing::kBannerLines +
         "ERROR: option \"--check=no-such\" needs the IDs of checks that tallymap --help lists, each or each with a "
         "-.\nERROR: syntax \"tallymap <map file>\"\n",
     "tallymap: --check=no-such: needs the IDs of checks that tallymap --help lists, each or each with a -; try "
     "tallymap --help\n",
     255},
    {"a level that is none", {"--check", "--fail-on", "never", "clean.map"},
     testing::kBannerLines + "ERROR: option \"--fail-on\" needs a level: warning or error.\nERROR: syntax \"tallymap <map file>\"\n",
     "tallymap: --fail-on: needs a level: warning or error; try tallymap --help\n", 255},
};

// googletest finds this by the type's namespace and prints the title for a failing row, where it
// would otherwise dump the bytes of the struct.
void PrintTo(const CheckRunCase& c, std::ostream* os) { *os << c.title; }
class CheckRunTest : public ::testing::TestWithParam<CheckRunCase> {};

// Each row gets a fresh folder with all three maps, even those it does not name, so that the list
// of files at the end is the same for every row.
TEST_P(CheckRunTest, TellsFindingsAndEndsAsItShould) {
  const CheckRunCase& c = GetParam();
  ScratchDir dir;
  write_file(dir / "clean.map", kClean);
  write_file(dir / "flawed.map", kFlawed);
  write_file(dir / "warned.map", kWarned);
  auto result = run_program(testing::kBinary, c.args, dir.path());
  EXPECT_EQ(result.console, c.console);
  EXPECT_EQ(result.errors, c.errors);
  EXPECT_EQ(result.status, c.status);
  // A check leaves the folder as it was.
  EXPECT_EQ(list_dir(dir.path()), (std::vector<std::string>{"clean.map", "flawed.map", "warned.map"}));
}

// Makes a separate test of each row; googletest refuses two tests of the same name within a suite.
INSTANTIATE_TEST_SUITE_P(CheckRuns, CheckRunTest, ::testing::ValuesIn(kCheckRunCases),
                         testing::title_name<::testing::TestParamInfo<CheckRunCase>>);

// The unreadable map stands between the two good ones, so the test also shows that it neither ends
// the run nor shifts the records after it.
TEST(CheckRun, TheDocumentHoldsEachMapsFindings) {
  ScratchDir dir;
  write_file(dir / "flawed.map", kFlawed);
  write_file(dir / "clean.map", kClean);
  auto result = run_program(testing::kBinary, {"--check", "--json", "run.json", "flawed.map", "gone", "clean.map"},
                            dir.path());
  // flawed.map alone would give 1 for its error; the map that cannot be opened raises it to 255.
  EXPECT_EQ(result.status, 255);
  std::string text;
  ASSERT_TRUE(testing::read_file(dir / "run.json", text));
  const json document = json::parse(text);
  ASSERT_EQ(document["maps"].size(), 3u);
  EXPECT_EQ(document["maps"][0]["findings"],
            json::parse(R"([
              {"rule": "missing-target", "level": "error", "line": 6, "column": 1,
               "message": "trigger_relay targets \"gone\", which no entity's targetname is"},
              {"rule": "few-deathmatch-starts", "level": "warning", "line": 8, "column": 1,
               "message": "the map has 2 info_player_deathmatch, fewer than 4"}])"));
  // With --check the key is there even for a map that could not be read, as an empty array, so a
  // reader of the data has to look elsewhere to tell it from a map without findings.
  EXPECT_EQ(document["maps"][1]["findings"], json::array());
  EXPECT_EQ(document["maps"][2]["findings"], json::array());
  // Without --check, no record has findings.
  ASSERT_EQ(run_program(testing::kBinary, {"--no-lev", "--json", "plain.json", "flawed.map"}, dir.path()).status, 0);
  ASSERT_TRUE(testing::read_file(dir / "plain.json", text));
  // Here the key must be absent, not empty: that is how the data tells a map that was not checked
  // from one in which nothing was found.
  EXPECT_FALSE(json::parse(text)["maps"][0].contains("findings"));
}

// The checks' kill total is the data output's: a same-skills finding
// names the record's kills, and an unreachable kill is one that counts
// there, on one thread and on several.
TEST(CheckRun, TheKillTotalIsTheDocumentsOwn) {
  ScratchDir dir;
  const std::string world = "{\n\"classname\" \"worldspawn\"\n\"_tb_mod\" \"pd_300\"\n}\n";
  const std::string start = "{\n\"classname\" \"info_player_start\"\n}\n";
  // Two dogs, a fish once, a sleeping zombie that a relay wakes, one that
  // nothing does, and a crucified one: 4 kills in every skill.
  write_file(dir / "pd.map", world + start + "{\n\"classname\" \"monster_dog\"\n}\n{\n\"classname\" \"monster_dog\"\n}\n" +
                                 "{\n\"classname\" \"monster_fish\"\n}\n" +
                                 "{\n\"classname\" \"monster_zombie\"\n\"spawnflags\" \"16\"\n\"targetname\" \"z\"\n}\n" +
                                 "{\n\"classname\" \"trigger_relay\"\n\"target\" \"z\"\n}\n" +
                                 "{\n\"classname\" \"monster_zombie\"\n\"spawnflags\" \"16\"\n}\n" +
                                 "{\n\"classname\" \"monster_zombie\"\n\"spawnflags\" \"4\"\n}\n");
  for (const char* jobs : {"1", "3"}) {
    auto result = run_program(testing::kBinary, {"-j", jobs, "--check=same-skills", "--json", "run.json", "pd"}, dir.path());
    EXPECT_EQ(result.status, 0) << result.errors;
    const json map = json::parse(file_text(dir / "run.json"))["maps"][0];
    EXPECT_EQ(map["kills"], json::parse("[4, 4, 4, 4, 4, 4, 4, 4, 0]"));
    EXPECT_EQ(map["findings"][0]["message"], "the kill total is 4 in easy, normal and hard alike");
  }
}

}  // namespace
}  // namespace tallymap
