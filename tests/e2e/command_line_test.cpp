// The command line through the binary: several maps, options, reasons on
// standard error, and the console's line ends.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "support/cases.h"
#include "support/files.h"
#include "support/process.h"
#include "support/tool.h"

namespace tallymap {
namespace {

using testing::list_dir;
using testing::read_file;
using testing::run_program;
using testing::ScratchDir;
using testing::write_file;

using testing::kBannerLines;
using testing::kBinary;
using testing::kMiniMap;
// Follows every option error in the rows below, and stands alone after the banner when no map is
// named. The reason that names the option goes to standard error in a separate line, so a row has
// to give both.
const std::string kUsage = "ERROR: syntax \"tallymap <map file>\"\n";

// Takes the upper-cased map name first and the report name, in its own case, second: done("A.MAP",
// "a.lev"). Swapped arguments would still compile.
std::string done(const std::string& shown, const std::string& report) { return testing::done_lines(shown, report); }

// Wants the name as the console shows it, upper-cased and with its extension: the argument gone
// becomes GONE.MAP here, while standard error keeps gone.map.
std::string missing(const std::string& shown) {
  return "ERROR: Couldn't open \"" + shown + "\" for reading.\n";
}

// Takes the report's name, not the map's. A map refused this way has no "processing" line of its
// own, so in the rows this line stands in place of done() for that map.
std::string not_for_writing(const std::string& report) {
  return "ERROR: Couldn't open \"" + report + "\" for writing.\n";
}

// One run of the tool and all it may leave behind. The maps are made, the arguments passed, and
// afterwards the folder must hold the maps and the listed reports and nothing else.
struct CommandCase {
  const char* title;
  // What follows the program name, in order. Options may stand before, between or after the maps.
  std::vector<std::string> args;
  // Names as they stand on disk, which need not match the arguments: a finds a.map. A map that an
  // argument names but this list leaves out, such as gone, is the missing one.
  std::vector<std::string> maps;  // map files made first
  // Lines end in a plain \n in the rows on every system; the system's own line ends are checked on
  // raw_console in the last test of this file.
  std::string console;
  std::string errors;
  // 0, or 255 as soon as one argument fails, even if the other maps got their reports.
  int status;
  // A report that two arguments write is listed once. An empty list means that no report may
  // appear, as after an option error.
  std::vector<std::pair<std::string, std::string>> reports;  // report file, the map it came from
};

// Keep this below kUsage: both are built at start-up, in the order they stand in this file, and
// the rows copy kUsage's text. The rows hold two kinds of failure apart. A map that is missing or
// refused costs only its own report, and the later maps still run. A bad option stops the whole
// run wherever it stands, so {"a", "-x"} leaves no a.lev although a comes first.
const CommandCase kCommandCases[] = {
    {"one map", {"a"}, {"a.map"}, kBannerLines + done("A.MAP", "a.lev"), "", 0, {{"a.lev", "a.map"}}},
    {"three maps", {"a", "b.map", "c"}, {"a.map", "b.map", "c.map"},
     kBannerLines + done("A.MAP", "a.lev") + done("B.MAP", "b.lev") + done("C.MAP", "c.lev"), "", 0,
     {{"a.lev", "a.map"}, {"b.lev", "b.map"}, {"c.lev", "c.map"}}},
    {"a missing map among them", {"a", "gone", "c"}, {"a.map", "c.map"},
     kBannerLines + done("A.MAP", "a.lev") + missing("GONE.MAP") + done("C.MAP", "c.lev"),
     "tallymap: gone.map: No such file or directory\n", 255, {{"a.lev", "a.map"}, {"c.lev", "c.map"}}},
    // tallymap *.MAP in a folder of maps saved in capitals.
    {"upper-case names as the shell expands them", {"E1M1.MAP", "E1M2.MAP"}, {"E1M1.MAP", "E1M2.MAP"},
     kBannerLines + done("E1M1.MAP", "E1M1.lev") + done("E1M2.MAP", "E1M2.lev"), "", 0,
     {{"E1M1.lev", "E1M1.MAP"}, {"E1M2.lev", "E1M2.MAP"}}},
    // The first of two maps with one report name keeps its report.
    // A backup beside its map, as editors and mappers keep them: each gets
    // its own report.
    {"a folder of a map and its backups", {"vrstart.bak.map", "vrstart.bak2.map", "vrstart.map"},
     {"vrstart.bak.map", "vrstart.bak2.map", "vrstart.map"},
     kBannerLines + done("VRSTART.BAK.MAP", "vrstart.bak.lev") + done("VRSTART.BAK2.MAP", "vrstart.bak2.lev") +
         done("VRSTART.MAP", "vrstart.lev"),
     "", 0,
     {{"vrstart.bak.lev", "vrstart.bak.map"}, {"vrstart.bak2.lev", "vrstart.bak2.map"}, {"vrstart.lev", "vrstart.map"}}},
    {"the same report for two maps", {"a", "a.mapx"}, {"a.map", "a.mapx"},
     kBannerLines + done("A.MAP", "a.lev") + not_for_writing("a.lev"),
     "tallymap: a.lev: already written for A.MAP in this run\n", 255, {{"a.lev", "a.map"}}},
    // On several threads the console, the reports and the refusals are as
    // one thread's.
    {"three maps on eight threads", {"-j", "8", "a", "gone", "c"}, {"a.map", "c.map"},
     kBannerLines + done("A.MAP", "a.lev") + missing("GONE.MAP") + done("C.MAP", "c.lev"),
     "tallymap: gone.map: No such file or directory\n", 255, {{"a.lev", "a.map"}, {"c.lev", "c.map"}}},
    {"the same report for two maps on threads", {"-j8", "a", "a.mapx", "a.map2"}, {"a.map", "a.mapx", "a.map2"},
     kBannerLines + done("A.MAP", "a.lev") + not_for_writing("a.lev") + not_for_writing("a.lev"),
     "tallymap: a.lev: already written for A.MAP in this run\ntallymap: a.lev: already written for A.MAP in this run\n",
     255, {{"a.lev", "a.map"}}},
    // Reports go in place on their maps' threads, ahead of their turns,
    // but never one that an earlier map of the run writes.
    {"the first and the last of many maps write one report, on threads",
     {"-j3", "a", "b", "c", "d", "e", "a.mapx"}, {"a.map", "b.map", "c.map", "d.map", "e.map", "a.mapx"},
     kBannerLines + done("A.MAP", "a.lev") + done("B.MAP", "b.lev") + done("C.MAP", "c.lev") +
         done("D.MAP", "d.lev") + done("E.MAP", "e.lev") + not_for_writing("a.lev"),
     "tallymap: a.lev: already written for A.MAP in this run\n", 255,
     {{"a.lev", "a.map"}, {"b.lev", "b.map"}, {"c.lev", "c.map"}, {"d.lev", "d.map"}, {"e.lev", "e.map"}}},
    {"one thread", {"--jobs", "1", "a", "b"}, {"a.map", "b.map"},
     kBannerLines + done("A.MAP", "a.lev") + done("B.MAP", "b.lev"), "", 0, {{"a.lev", "a.map"}, {"b.lev", "b.map"}}},
    {"more threads than there can be", {"--jobs=99", "a"}, {"a.map"}, kBannerLines + done("A.MAP", "a.lev"), "", 0,
     {{"a.lev", "a.map"}}},
    {"no threads", {"-j", "0", "a"}, {"a.map"},
     kBannerLines + "ERROR: option \"-j\" needs a number of threads, 1 or more.\n" + kUsage,
     "tallymap: -j: needs a number of threads, 1 or more; try tallymap --help\n", 255, {}},
    {"threads not a number", {"--jobs=two", "a"}, {"a.map"},
     kBannerLines + "ERROR: option \"--jobs=two\" needs a number of threads, 1 or more.\n" + kUsage,
     "tallymap: --jobs=two: needs a number of threads, 1 or more; try tallymap --help\n", 255, {}},
    {"threads missing", {"a", "-j"}, {"a.map"},
     kBannerLines + "ERROR: option \"-j\" needs a number of threads, 1 or more.\n" + kUsage,
     "tallymap: -j: needs a number of threads, 1 or more; try tallymap --help\n", 255, {}},
    {"the document's file missing", {"a", "--json"}, {"a.map"},
     kBannerLines + "ERROR: option \"--json\" needs a file name, or - for standard output.\n" + kUsage,
     "tallymap: --json: needs a file name, or - for standard output; try tallymap --help\n", 255, {}},
    {"the document's file empty", {"--json=", "a"}, {"a.map"},
     kBannerLines + "ERROR: option \"--json=\" needs a file name, or - for standard output.\n" + kUsage,
     "tallymap: --json=: needs a file name, or - for standard output; try tallymap --help\n", 255, {}},
    // One run writes one document: the second would drop the first.
    {"two documents", {"--json", "a.json", "--json=b.json", "a"}, {"a.map"},
     kBannerLines + "ERROR: option \"--json=b.json\" can be given only once.\n" + kUsage,
     "tallymap: --json=b.json: can be given only once; try tallymap --help\n", 255, {}},
    {"a map named twice", {"a", "a.map"}, {"a.map"}, kBannerLines + done("A.MAP", "a.lev") + done("A.MAP", "a.lev"),
     "", 0, {{"a.lev", "a.map"}}},
    {"-- before a name that begins with -", {"--", "-x"}, {"-x.map"}, kBannerLines + done("-X.MAP", "-x.lev"),
     "", 0, {{"-x.lev", "-x.map"}}},
    {"a path reaches a name that begins with -", {"./-x"}, {"-x.map"},
     kBannerLines + done("./-X.MAP", "./-x.lev"), "", 0, {{"-x.lev", "-x.map"}}},
    {"an option after -- is a map", {"--", "--help"}, {"--help.map"},
     kBannerLines + done("--HELP.MAP", "--help.lev"), "", 0, {{"--help.lev", "--help.map"}}},
    {"- alone is a map", {"-"}, {"-.map"}, kBannerLines + done("-.MAP", "-.lev"), "", 0, {{"-.lev", "-.map"}}},
    {"unknown option", {"a", "-x"}, {"a.map"}, kBannerLines + "ERROR: unknown option \"-x\"\n" + kUsage,
     "tallymap: -x: unknown option; try tallymap --help\n", 255, {}},
    {"unknown long option", {"--verbose", "a"}, {"a.map"},
     kBannerLines + "ERROR: unknown option \"--verbose\"\n" + kUsage, "tallymap: --verbose: unknown option; try tallymap --help\n", 255, {}},
    {"no argument", {}, {}, kBannerLines + kUsage,
     "tallymap: no map file: a map file name is needed; try tallymap --help\n", 255, {}},
    {"only --", {"--"}, {}, kBannerLines + kUsage,
     "tallymap: no map file: a map file name is needed; try tallymap --help\n", 255, {}},
    {"a name too long for the file system", {std::string(300, 'n')}, {},
     kBannerLines + missing(std::string(300, 'N') + ".MAP"),
     // The Windows C runtime gives ENOENT for a name the system cannot take.
     testing::reason_line(std::string(300, 'n') + ".map", testing::kOnWindows ? ENOENT : ENAMETOOLONG), 255, {}},
    {"a game by name", {"--game", "copper", "a"}, {"a.map"}, kBannerLines + done("A.MAP", "a.lev"), "", 0,
     {{"a.lev", "a.map"}}},
    {"a game joined to its option", {"--game=ad", "a"}, {"a.map"}, kBannerLines + done("A.MAP", "a.lev"), "", 0,
     {{"a.lev", "a.map"}}},
    {"a game no one knows", {"--game", "doom", "a"}, {"a.map"},
     kBannerLines + "ERROR: option \"--game\" needs the name of a game that tallymap --help lists.\n" + kUsage,
     "tallymap: --game: needs the name of a game that tallymap --help lists; try tallymap --help\n", 255, {}},
    {"two games", {"--game", "ad", "--game", "mg1", "a"}, {"a.map"},
     kBannerLines + "ERROR: option \"--game\" can be given only once.\n" + kUsage,
     "tallymap: --game: can be given only once; try tallymap --help\n", 255, {}},
    {"version", {"--version"}, {"a.map"}, "tallymap " TALLYMAP_VERSION "\n", "", 0, {}},
    {"version after a map", {"a", "--version"}, {"a.map"}, "tallymap " TALLYMAP_VERSION "\n", "", 0, {}},
};

// GoogleTest finds this by its parameter type and prints the title when a case fails; without it a
// failure would show the struct's raw bytes.
void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.title; }
// Holds no state: each case makes its own folder in the test body.
class CommandTest : public ::testing::TestWithParam<CommandCase> {};

// Compares the console and standard error whole, so the order of the lines counts as much as their
// words. The folder is then listed, and each report is traced back to its map.
TEST_P(CommandTest, HandlesEachArgumentInOrder) {
  const CommandCase& c = GetParam();
  ScratchDir dir;
  // The full list of names expected after the run, built from the row before the tool starts.
  std::vector<std::string> files_after;
  for (const std::string& map : c.maps) {
    // The text depends on the file's name, which comes back in the report's Message line. With the
    // same text in every map, a report made from the wrong one would pass.
    write_file(dir / map, testing::map_from(map));
    files_after.push_back(map);
  }
  for (const auto& report : c.reports) files_after.push_back(report.first);
  // The listing is compared as a whole vector, so the expected names have to be in the same sorted
  // order.
  std::sort(files_after.begin(), files_after.end());
  // unique() drops only neighbours that are equal, so it needs the sort above. With it, a name
  // that stands both in maps and in reports is expected once.
  files_after.erase(std::unique(files_after.begin(), files_after.end()), files_after.end());

  // The tool runs inside the folder, so the relative names in the arguments and on the console
  // need no path.
  auto result = run_program(kBinary, c.args, dir.path());

  EXPECT_EQ(result.console, c.console);
  EXPECT_EQ(result.errors, c.errors);
  EXPECT_EQ(result.status, c.status);
  // An exact match, not a search: a stray temporary file or a report from a refused map fails the
  // case too.
  EXPECT_EQ(list_dir(dir.path()), files_after);
  for (const auto& report : c.reports) {
    std::string text;
    // Ends the case if the report can't be read, since the search below would then only repeat the
    // failure on an empty text.
    ASSERT_TRUE(read_file(dir / report.first, text)) << report.first;
    // The line end belongs to the search: "a.map" alone would also match a report made from a.mapx
    // or a.map2, and those are the rows where two maps compete for a.lev.
    EXPECT_NE(text.find("   Message: " + report.second + "\r\n"), std::string::npos) << report.first;
  }
}

// title_name makes the test's name from the row's title, so titles must stay distinct: GoogleTest
// refuses two tests of one name.
INSTANTIATE_TEST_SUITE_P(CommandLines, CommandTest, ::testing::ValuesIn(kCommandCases),
                         testing::title_name<::testing::TestParamInfo<CommandCase>>);

// The map a is named but does not exist. Status 0 and an empty standard error show that help is
// answered before any map is looked for.
TEST(Help, BothSpellingsShowTheUsageText) {
  ScratchDir dir;
  for (const char* option : {"--help", "-h"}) {
    auto result = run_program(kBinary, {option, "a"}, dir.path());
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.errors, "");
    // rfind with position 0 can match only at the start, so this is a "begins with" test: nothing,
    // not even the banner, may come before the usage line.
    EXPECT_EQ(result.console.rfind("Usage: tallymap [options] [--] <map file>...\n", 0), 0u) << result.console;
    // Only fragments are checked, which leaves the wording free. The spaces around -- in "  --  "
    // keep it from matching the start of a longer option such as --help.
    for (const char* part : {"-h, --help", "--version", "--json FILE", "--json -", "--no-lev", "--summary",
                             "-j, --jobs N", "  --  ", ".lev", ".bsp", "man tallymap", "docs/tallymap.1"}) {
      EXPECT_NE(result.console.find(part), std::string::npos) << part;
    }
    EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>()) << "nothing is processed";
  }
}

// A map big enough to be scanned in chunks on threads, whose report and
// document are those of one thread, byte for byte.
TEST(Threads, ABigMapGivesOneThreadsReport) {
  // Both runs share this folder and its file names, so the two reports and documents can differ
  // only through the number of threads.
  ScratchDir dir;
  // The world entity is left open here and closed after the loop, so the 20000 brushes lie inside
  // it.
  std::string map = "{\n\"classname\" \"worldspawn\"\n\"message\" \"big\"\n";
  // Each brush has a texture name that begins with {, a brace that opens no block. Counting braces
  // blindly gives two opened and one closed per brush, so a chunk that starts here can't find its
  // depth that way.
  for (int b = 0; b < 20000; ++b) map += "{\n( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) base 0 0 0 1 1\n( 1 2 3 ) {trigger 0 1 1\n}\n";
  map += "}\n";
  const char* const kinds[] = {"info_player_deathmatch", "monster_ogre", "item_shells", "info_player_coop",
                               "trigger_secret", "weapon_nailgun"};
  // 60000 entities over six kinds give 10000 of each, the number checked at the end.
  for (int e = 0; e < 60000; ++e) {
    // The flags step through 0, 256, up to 1792 as e % 8 goes from 0 to 7, which sets the three
    // bits 256, 512 and 1024 in each combination. The origin holds e, so no two entities are
    // alike.
    map += "// entity " + std::to_string(e) + "\n{\n\"origin\" \"" + std::to_string(e) + " 1 2\"\n\"classname\" \"" +
           kinds[e % 6] + "\"\n\"spawnflags\" \"" + std::to_string((e % 8) * 256) + "\"\n}\n";
  }
  // Guards the test itself: if an edit above shrinks the map to 5 MiB (5242880 bytes) or less, the
  // test fails instead of passing on a map too small to be split.
  ASSERT_GT(map.size(), std::size_t{5} << 20);
  write_file(dir / "big.map", map);
  // Index 0 is the run on one thread, which the run on seven is measured against.
  std::string reports[2], documents[2];
  for (int run = 0; run < 2; ++run) {
    auto result = run_program(kBinary, {"-j", run == 0 ? "1" : "7", "--json", "big.json", "big"}, dir.path());
    ASSERT_EQ(result.status, 0) << result.errors;
    // Read before the next turn of the loop, which writes over the same two files.
    ASSERT_TRUE(read_file(dir / "big.lev", reports[run]));
    ASSERT_TRUE(read_file(dir / "big.json", documents[run]));
  }
  EXPECT_EQ(reports[1], reports[0]);
  EXPECT_EQ(documents[1], documents[0]);
  // Two runs that are wrong in the same way would still be equal, so one figure is checked against
  // a known count: 60000 / 6 = 10000.
  EXPECT_NE(reports[0].find("Deathmatch spawns: 10000\r\n"), std::string::npos);
}

// Maps whose spawn points pass what a map on threads may hold without a
// ticket, more of them than there are tickets: some wait for room, and the
// run is still one thread's, its order and its document too.
TEST(Threads, MapsOfManySpawnPointsGiveOneThreadsReports) {
  // Also the number of threads in the second run, so that each map can have one.
  constexpr int kMaps = 12;
  ScratchDir dir;
  // The arguments both runs share; -j is put in front of them later.
  std::vector<std::string> args = {"--json", "run.json"};
  for (int m = 0; m < kMaps; ++m) {
    std::string map = "{\n\"classname\" \"worldspawn\"\n}\n";
    // Each map has one entity more than the map before it, from 60000 in m0 to 60011 in m11, so
    // reports that changed places would not compare equal.
    for (int e = 0; e < 60000 + m; ++e) {
      // The first coordinate repeats after 977 entities, so many spawn points share a place; each
      // still counts.
      map += "{\n\"classname\" \"info_player_deathmatch\"\n\"origin\" \"" + std::to_string(e % 977) + " " +
             std::to_string(m) + " 24\"\n}\n";
    }
    write_file(dir / ("m" + std::to_string(m) + ".map"), map);
    args.push_back("m" + std::to_string(m));
  }
  // One flat list per run: the console at 0, the document at 1, then the reports of m0 to m11 from
  // 2 on. The last check relies on this order.
  std::vector<std::string> runs[2];
  for (int run = 0; run < 2; ++run) {
    std::vector<std::string> with_jobs = {"-j", run == 0 ? "1" : std::to_string(kMaps)};
    with_jobs.insert(with_jobs.end(), args.begin(), args.end());
    auto result = run_program(kBinary, with_jobs, dir.path());
    ASSERT_EQ(result.status, 0) << result.errors;
    runs[run].push_back(result.console);
    runs[run].push_back(testing::file_text(dir / "run.json"));
    // Copied now because the second run writes the same report files again.
    for (int m = 0; m < kMaps; ++m) runs[run].push_back(testing::file_text(dir / ("m" + std::to_string(m) + ".lev")));
  }
  EXPECT_EQ(runs[1], runs[0]);
  // 2 + 12 - 1 = 13 is the report of m11, the last map, with 60000 + 11 = 60011 spawn points.
  EXPECT_NE(runs[0][2 + kMaps - 1].find("Deathmatch spawns: 60011\r\n"), std::string::npos);
}

// Uses raw_console, the output with its line ends as the tool wrote them; the other tests here
// compare console with plain \n.
TEST(Console, LinesEndAsTheSystemExpects) {
  ScratchDir dir;
  write_file(dir / "tower.map", kMiniMap);
  auto result = run_program(kBinary, {"tower"}, dir.path());
  const char* end = testing::kOnWindows ? "\r\n" : "\n";
  // The output begins with a line end, so a blank line comes before the banner's title.
  EXPECT_EQ(result.raw_console, std::string(end) + "MARVOLAN'S STATISTICS" + end +
                                    "processing \"TOWER.MAP\", please wait..." + end +
                                    "...output sent to \"tower.lev\"." + end);
}

}  // namespace
}  // namespace tallymap
