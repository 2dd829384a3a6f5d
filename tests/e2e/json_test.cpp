// The data output through the binary: --json documents parsed by a real
// JSON parser, exact class counts, the document against the .lev report,
// --json - on standard output, --no-lev and --summary.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "support/cases.h"
#include "support/compiled_map.h"
#include "support/files.h"
#include "support/process.h"
#include "support/small_maps.h"
#include "support/tool.h"

namespace tallymap {
namespace {

using nlohmann::json;
using testing::file_text;
using testing::list_dir;
using testing::run_program;
using testing::ScratchDir;
using testing::write_file;

using testing::entity;
// The smallest map the cases build on. It counts as one entity of class worldspawn, placed in
// every mode, which is why nearly every expected list below carries a worldspawn of ones.
const std::string kWorld = entity("\"classname\" \"worldspawn\"\n");

// The nine modes' counts of the base game from its four report columns:
// nightmare as hard (bit 1024), coop as single player.
json nine(int easy, int normal, int hard, int deathmatch) {
  // The order is easy, normal, hard, nightmare, the same four in coop, then deathmatch. nine(1, 2,
  // 2, 0) gives [1, 2, 2, 2, 1, 2, 2, 2, 0]. A rule that treats coop or nightmare apart from these
  // columns cannot be told with this helper.
  return {easy, normal, hard, hard, easy, normal, hard, hard, deathmatch};
}

// One map's exact counts: what the document says of its classes, its kill
// total and its entities.
struct ClassCase {
  // Also what a failing case is printed as, so it should say what is special about the map.
  const char* title;
  std::string map;
  // An object from class name to its nine counts. The JSON library turns a braced list into an
  // object only when each element is a pair that starts with a string, so keep that shape in new
  // cases.
  json classes;
  json kills;
  // Counts every entity, worldspawn and those without a classname included.
  int entities;
};

// Spawnflags take an entity out of modes: 256 out of easy, 512 out of normal, 1024 out of hard and
// nightmare, 2048 out of deathmatch. In the first case two tarbabies, one with 256, give 1 in easy
// and 2 elsewhere; the kills end in 0 because monsters add nothing to the deathmatch kill total,
// though their class still counts there. The door's 1792 is 256 + 512 + 1024, which leaves it in
// deathmatch only.
const ClassCase kClassCases[] = {
    {"the Spawn and keys, which have no row",
     kWorld + entity("\"classname\" \"monster_tarbaby\"\n") +
         entity("\"classname\" \"monster_tarbaby\"\n\"spawnflags\" \"256\"\n") +
         entity("\"classname\" \"item_key1\"\n"),
     {{"item_key1", nine(1, 1, 1, 1)}, {"monster_tarbaby", nine(1, 2, 2, 2)}, {"worldspawn", nine(1, 1, 1, 1)}},
     nine(1, 2, 2, 0), 4},
    {"variants that one row lumps together",
     kWorld + entity("\"classname\" \"monster_ogre\"\n") + entity("\"classname\" \"monster_ogre_marksman\"\n") +
         entity("\"classname\" \"item_health_vial\"\n\"spawnflags\" \"2048\"\n"),
     {{"item_health_vial", nine(1, 1, 1, 0)}, {"monster_ogre", nine(1, 1, 1, 1)},
      {"monster_ogre_marksman", nine(1, 1, 1, 1)}, {"worldspawn", nine(1, 1, 1, 1)}},
     nine(2, 2, 2, 0), 4},
    {"classname given twice: the last counts",
     kWorld + entity("\"classname\" \"monster_dog\"\n\"classname\" \"monster_army\"\n"),
     {{"monster_army", nine(1, 1, 1, 1)}, {"worldspawn", nine(1, 1, 1, 1)}}, nine(1, 1, 1, 0), 2},
    {"an entity without a classname counts only as an entity",
     kWorld + entity("\"origin\" \"0 0 0\"\n") + entity("\"note\" \"the classname is in a value\"\n"),
     {{"worldspawn", nine(1, 1, 1, 1)}}, nine(0, 0, 0, 0), 3},
    {"a brush's lines are no keys",
     entity("\"classname\" \"worldspawn\"\n{\n( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) classname 0 0 0 1 1\n}\n") +
         entity("\"classname\" \"func_door\"\n\"spawnflags\" \"1792\"\n"),
     {{"func_door", nine(0, 0, 0, 1)}, {"worldspawn", nine(1, 1, 1, 1)}}, nine(0, 0, 0, 0), 2},
};

// GoogleTest finds this by argument lookup, so it has to stay in the struct's own namespace;
// without it a failing case is printed as raw bytes.
void PrintTo(const ClassCase& c, std::ostream* os) { *os << c.title; }
class ClassTest : public ::testing::TestWithParam<ClassCase> {};

// Runs the tool on one map and compares the first record. The classes are compared as whole
// objects, so a class too many fails the test as surely as a missing one or a wrong count.
TEST_P(ClassTest, CountsEveryClassExactly) {
  const ClassCase& c = GetParam();
  ScratchDir dir;
  write_file(dir / "a.map", c.map);
  auto result = run_program(testing::kBinary, {"--json", "out.json", "a"}, dir.path());
  // Stops here on failure, with the tool's own messages, since parsing a document that was not
  // written would only hide the cause.
  ASSERT_EQ(result.status, 0) << result.errors;
  json document = json::parse(file_text(dir / "out.json"));
  // A reference into document, which therefore has to be a named variable that outlives it.
  const json& record = document["maps"][0];
  EXPECT_EQ(record["classes"], c.classes);
  EXPECT_EQ(record["kills"], c.kills);
  EXPECT_EQ(record["entities"], c.entities);
}

// GoogleTest requires the generated names to be unique within a suite, so two cases must not share
// a title.
INSTANTIATE_TEST_SUITE_P(Classes, ClassTest, ::testing::ValuesIn(kClassCases),
                         testing::title_name<::testing::TestParamInfo<ClassCase>>);

// A map's warnings on standard error are its record's `warnings`, and a
// world value that the report cuts at its line limit is whole in `world`.
struct WarningCase {
  const char* title;
  std::string map;
  // In the order they are printed, without the "tallymap: a.map: " that the console puts before
  // each.
  std::vector<std::string> warnings;
  std::string wad;  // the document's whole value
};

// The cut at 247 falls inside the 300 w's, so the report's line holds w's alone, while the
// document must also keep the semicolon and the x's after it.
const std::string kLongWad = std::string(300, 'w') + ";" + std::string(40, 'x');  // 341, a real wad list's length

// In the case of unspawned classes the two monster_lguard stand on either side of the
// monster_ogre_marksmen, so the expected single line with a count of 2 shows that entities are
// gathered by class and not reported as they come.
const WarningCase kWarningCases[] = {
    {"none", kWorld, {}, ""},
    {"no entity", "", {"no entity found; is this a map file?"}, ""},
    {"a wad list longer than a line", entity("\"classname\" \"worldspawn\"\n\"wad\" \"" + kLongWad + "\"\n"),
     {"the wad value has 341 characters, of which the report shows 247"}, kLongWad},
    // The engine frees an entity of a class its game has no function
    // for: told once a map, with how many, in the classes' byte order.
    {"classes the game does not spawn",
     entity("\"classname\" \"worldspawn\"\n\"_tb_mod\" \"pd_300\"\n") + entity("\"classname\" \"monster_lguard\"\n") +
         entity("\"classname\" \"monster_ogre_marksmen\"\n") + entity("\"classname\" \"monster_lguard\"\n"),
     {"2 entities of class monster_lguard, which progs_dump does not spawn, counted as placed and no more; --game "
      "chooses another game",
      "1 entity of class monster_ogre_marksmen, which progs_dump does not spawn, counted as placed and no more (did "
      "you mean monster_ogre_marksman?); --game chooses another game"},
     ""},
    {"near miss: the compilers' classes", kWorld + entity("\"classname\" \"func_group\"\n"), {}, ""},
    {"a mod of no row", entity("\"classname\" \"worldspawn\"\n\"_tb_mod\" \"bonk_devkit2\"\n"),
     {"the map names bonk_devkit2, which tallymap has no rules for: counted by quake's; --game chooses another game"},
     ""},
    {"an editor's game of no row", "// Game: Hexen 2\n" + kWorld,
     {"the map names Hexen 2, which tallymap has no rules for: counted by quake's; --game chooses another game"}, ""},
};

void PrintTo(const WarningCase& c, std::ostream* os) { *os << c.title; }
class WarningTest : public ::testing::TestWithParam<WarningCase> {};

// Checks one list of warnings in two places, standard error and the record, so the two cannot
// drift apart. None of these warnings is a failure: the exit status stays 0 in every case.
TEST_P(WarningTest, TheRecordTellsWhatTheConsoleTells) {
  const WarningCase& c = GetParam();
  ScratchDir dir;
  write_file(dir / "a.map", c.map);
  auto result = run_program(testing::kBinary, {"--json", "out.json", "a"}, dir.path());
  EXPECT_EQ(result.status, 0);
  std::string errors;
  // Builds the whole of standard error, so an extra line, a missing one or a changed order fails
  // the comparison.
  for (const std::string& warning : c.warnings) errors += "tallymap: a.map: " + warning + "\n";
  EXPECT_EQ(result.errors, errors);
  // A copy, not a reference: the parsed document is a temporary that is gone at the end of this
  // statement.
  json record = json::parse(file_text(dir / "out.json"))["maps"][0];
  EXPECT_EQ(record["warnings"], json(c.warnings));
  EXPECT_EQ(record["world"]["wad"], c.wad);
  std::string report = file_text(dir / "a.lev");
  if (!c.wad.empty()) {
    // The line end directly after the 247 characters is what proves the cut; without it the uncut
    // value would match as well.
    EXPECT_NE(report.find("       Wad: " + c.wad.substr(0, 247) + "\r\n"), std::string::npos) << "the report cuts it";
  }
}

INSTANTIATE_TEST_SUITE_P(Warnings, WarningTest, ::testing::ValuesIn(kWarningCases),
                         testing::title_name<::testing::TestParamInfo<WarningCase>>);

// Where a map's game came from: TrenchBroom's first line, or a compiled
// map's header.
TEST(Json, AQuake2MapSaysSo) {
  ScratchDir dir;
  // One monster and one secret without spawnflags, shared by both files, so the source map and the
  // compiled one must come to the same counts.
  const std::string text = entity("\"classname\" \"worldspawn\"\n") + entity("\"classname\" \"monster_infantry\"\n") +
                           entity("\"classname\" \"target_secret\"\n");
  write_file(dir / "q2.map", "// Game: Quake 2\n// Format: Quake2\n" + text);
  // The compiled map gets the entities without the two comment lines, which leaves its header as
  // the only sign of the game. The closing zero byte is added as a one-character string because
  // appending the literal "\0" would add nothing.
  write_file(dir / "base2.bsp", testing::compiled_map(testing::kCompiledKinds[4], text + std::string(1, '\0')));
  auto result = run_program(testing::kBinary, {"--no-lev", "--json", "out.json", "q2", "base2.bsp"}, dir.path());
  ASSERT_EQ(result.status, 0) << result.errors;
  EXPECT_EQ(result.errors, "");
  const json maps = json::parse(file_text(dir / "out.json"))["maps"];
  // The source map keeps the name as it was written next to the game chosen from it; the compiled
  // map has no such text, so its value is null.
  EXPECT_EQ(maps[0]["game"], json::parse(R"({"name": "quake2", "from": "_tb_game", "value": "Quake 2"})"));
  EXPECT_EQ(maps[1]["game"], json::parse(R"({"name": "quake2", "from": "header", "value": null})"));
  for (const json& map : maps) {
    // The lone monster counts in the eight single player and coop modes and not in deathmatch.
    EXPECT_EQ(map["kills"], json::parse("[1, 1, 1, 1, 1, 1, 1, 1, 0]"));
    EXPECT_EQ(map["secrets"], json::parse("[1, 1, 1, 1, 1, 1, 1, 1, 0]"));
  }
}

TEST(Json, StringsAreUtf8AndKeepEveryByte) {
  ScratchDir dir;
  // A Latin-1 e, an escape sequence, a UTF-8 e and a quote.
  write_file(dir / "a.map", entity("\"classname\" \"worldspawn\"\n\"message\" \"caf\xe9 \x1b[1m \xc3\xa9 \\ end\"\n"));
  auto result = run_program(testing::kBinary, {"--json", "out.json", "--no-lev", "a"}, dir.path());
  ASSERT_EQ(result.status, 0) << result.errors;
  // The raw text is kept as well as parsed, because parsing undoes the escapes and could not tell
  // how a byte was written.
  std::string text = file_text(dir / "out.json");
  // The single byte e9 is not valid UTF-8 here and comes out as the two bytes c3 a9, while the c3
  // a9 already in the map passes unchanged instead of being encoded again. The control byte 1b
  // becomes an escape and the backslash is doubled.
  EXPECT_NE(text.find("\"message\": \"caf\xc3\xa9 \\u001b[1m \xc3\xa9 \\\\ end\""), std::string::npos) << text;
  EXPECT_EQ(json::parse(text)["maps"][0]["world"]["message"], "caf\xc3\xa9 \x1b[1m \xc3\xa9 \\ end");
}

// Three maps, one of them missing: the whole document, byte for byte.
TEST(Json, TheDocumentOfARunWithTotals) {
  ScratchDir dir;
  write_file(dir / "a.map", kWorld + entity("\"classname\" \"monster_dog\"\n\"origin\" \"1 2 3\"\n") +
                                entity("\"classname\" \"info_player_deathmatch\"\n\"origin\" \"8 16 24\"\n"));
  // 768 is 256 + 512, so this dog is missing from easy and normal but present in hard and
  // nightmare.
  write_file(dir / "b.map", entity("\"classname\" \"worldspawn\"\n\"message\" \"B\"\n") +
                                entity("\"classname\" \"monster_dog\"\n\"spawnflags\" \"768\"\n") +
                                entity("\"classname\" \"trigger_secret\"\n"));
  // A map for Copper, told by its worldspawn: its ogre only in coop, its
  // fish once.
  write_file(dir / "c.map", entity("\"classname\" \"worldspawn\"\n\"_tb_mod\" \"copper;jam\"\n") +
                                entity("\"classname\" \"monster_ogre\"\n\"spawnflags\" \"4096\"\n") +
                                entity("\"classname\" \"monster_fish\"\n"));
  // The missing map stands second, so the run has to go on past a failure to reach b and c, and
  // still end with 255.
  auto result = run_program(testing::kBinary, {"--json", "out.json", "a", "gone", "b", "c"}, dir.path());
  EXPECT_EQ(result.status, 255);
  EXPECT_EQ(result.errors, testing::reason_line("gone.map", ENOENT));
  std::string expected;
  ASSERT_TRUE(testing::read_file(std::string(TALLYMAP_SOURCE_DIR) + "/tests/e2e/expected/run.json", expected));
  // Compared as text, since parsed documents would be equal even if the order of keys or the
  // layout had changed. A deliberate change of the format therefore needs run.json changed with
  // it.
  EXPECT_EQ(file_text(dir / "out.json"), expected);
  EXPECT_NO_THROW(json::parse(expected));
}

// For every report case, the document holds the report's numbers.
struct Cell {
  std::string label;
  // The four cells from left to right, as they stand in the report.
  std::vector<long long> counts;
};

std::string trimmed(const std::string& text) {
  // Only spaces are stripped. For "  Ogre " begin is 2 and end is 5, which gives the 4 characters
  // of "Ogre"; a cell of nothing but spaces has no begin and becomes empty.
  std::size_t begin = text.find_first_not_of(' '), end = text.find_last_not_of(' ');
  return begin == std::string::npos ? "" : text.substr(begin, end - begin + 1);
}

// The rows of the report's tables: a label between two table walls
// (0xB3), then four cells, a blank one 0.
std::vector<Cell> report_rows(const std::string& report) {
  std::vector<Cell> rows;
  std::size_t start = 0;
  while (start < report.size()) {
    std::size_t end = report.find("\r\n", start);
    // The last line may lack its line end; start then moves past the size below and the loop
    // stops.
    if (end == std::string::npos) end = report.size();
    std::vector<std::string> parts;
    std::string line = report.substr(start, end - start), part;
    // Each wall closes the part before it. What follows the last wall is never pushed, so text
    // outside the table on the right is dropped.
    for (char c : line) {
      if (c == '\xb3') {
        parts.push_back(trimmed(part));
        part.clear();
      } else {
        part += c;
      }
    }
    // Tables may stand side by side on one line, so the scan slides until it meets a label. With
    // the parts "", "Ogre", "1", "", "2", "3", "Shells" and so on, it skips the empty first part,
    // reads Ogre as 1, 0, 2, 3, and goes on at "Shells". The bound guarantees that four cells
    // follow the label.
    for (std::size_t i = 0; i + 4 < parts.size(); ++i) {
      // The cast matters because a part may start with a byte above 127, and isdigit is undefined
      // for negative values.
      if (parts[i].empty() || std::isdigit(static_cast<unsigned char>(parts[i][0]))) continue;
      Cell cell{parts[i], {}};
      // stoll throws if text that is no number follows a label, so a line of another layout ends
      // the test instead of giving wrong rows.
      for (int m = 1; m <= 4; ++m) cell.counts.push_back(parts[i + m].empty() ? 0 : std::stoll(parts[i + m]));
      rows.push_back(cell);
      // Together with the loop's own step this moves past the label and its four cells.
      i += 4;
    }
    start = end + 2;
  }
  return rows;
}

TEST(Json, TheTablesAreTheReportsNumbers) {
  for (const char* map : {"examples/tower.map", "examples/keep.map", "tests/fixtures/hostile.map",
                          "tests/fixtures/indented.map"}) {
    ScratchDir dir;
    write_file(dir / "a.map", file_text(std::string(TALLYMAP_SOURCE_DIR) + "/" + map));
    auto result = run_program(testing::kBinary, {"--json", "out.json", "a"}, dir.path());
    ASSERT_EQ(result.status, 0) << map;
    json record = json::parse(file_text(dir / "out.json"))["maps"][0];
    std::vector<Cell> rows = report_rows(file_text(dir / "a.lev"));
    int found = 0;
    for (const Cell& row : rows) {
      for (const char* table : {"monsters", "items", "artifacts", "weapons"}) {
        // Rows of the report that belong to none of the four tables are passed over here; the
        // count after the loop keeps that from hiding a lost or renamed row.
        if (!record["tables"][table].contains(row.label)) continue;
        EXPECT_EQ(record["tables"][table][row.label], json(row.counts)) << map << " " << row.label;
        ++found;
      }
    }
    // Without this the test would pass even if report_rows found nothing. A row added to or taken
    // from the tables changes the number.
    EXPECT_EQ(found, 45) << map << ": every row of the four tables";
    EXPECT_EQ(record["secrets"].size(), 9u) << map;
    EXPECT_EQ(record["kills"].size(), 9u) << map;
  }
}

TEST(Json, ToStandardOutputLeavesItPureJson) {
  ScratchDir dir;
  write_file(dir / "a.map", kWorld);
  auto result = run_program(testing::kBinary, {"--json", "-", "--summary", "a"}, dir.path());
  EXPECT_EQ(result.status, 0);
  // The unaltered bytes of standard output are parsed whole, so a banner or progress line before
  // or after the document would make this throw.
  json document = json::parse(result.raw_console);  // throws on anything else
  EXPECT_EQ(document["totals"]["maps"], 1);
  // With the document on standard output, the messages that normally go there have to appear on
  // standard error.
  EXPECT_NE(result.errors.find("...output sent to \"a.lev\"."), std::string::npos) << result.errors;
  EXPECT_NE(result.errors.find("\nTOTAL "), std::string::npos) << "the summary goes to standard error";
}

TEST(Json, NoLevLeavesTheFolderUntouched) {
  ScratchDir dir;
  write_file(dir / "a.map", kWorld);
  auto result = run_program(testing::kBinary, {"--no-lev", "--summary", "a"}, dir.path());
  EXPECT_EQ(result.status, 0);
  // Neither a report nor a leftover temporary file may appear next to the map.
  EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{"a.map"});
  EXPECT_EQ(result.console, testing::kBannerLines + "processing \"A.MAP\", please wait...\n" +
                                "MAP    GAME   EASY  NORMAL  HARD  NIGHTMARE    DM  HARD RATIO  SECRETS  COOP  DM SPAWNS\n"
                                "A.MAP  quake     0       0     0          0     0           -        0     0          0\n"
                                "TOTAL            0       0     0          0     0           -        0     0          0\n");
}

TEST(Json, AFullDiskKeepsTheOldDocument) {
  if (testing::kOnWindows) GTEST_SKIP() << "no file size limit to be had on Windows";
  ScratchDir dir;
  std::string map = kWorld;
  // Enough spawns to push the document past the 40000 byte limit set below. The map is larger than
  // that too, which is fine because the test writes it itself and the limit is handed only to the
  // tool's run.
  for (int i = 0; i < 8000; ++i) map += entity("\"classname\" \"info_player_deathmatch\"\n");
  write_file(dir / "a.map", map);
  write_file(dir / "out.json", "{\"old\": true}\n");
  testing::RunOptions options;
  options.file_size_limit = 40000;
  auto result = run_program(testing::kBinary, {"--json", "out.json", "--no-lev", "a"}, dir.path(), options);
  EXPECT_EQ(result.status, 255);
  EXPECT_NE(result.console.find("ERROR: Couldn't write \"out.json\"."), std::string::npos) << result.console;
  // The old document survives whole, so a failed write must not have truncated or partly replaced
  // it.
  EXPECT_EQ(file_text(dir / "out.json"), "{\"old\": true}\n");
  EXPECT_EQ(list_dir(dir.path()), (std::vector<std::string>{"a.map", "out.json"}));
}

// A map whose report fails at the size limit gets a failed record, and the
// document is the same bytes on one thread and on several: no record of a
// map goes out before its report is in place.
TEST(Json, AFailedReportGivesOneDocumentAtEveryJobs) {
  if (testing::kOnWindows) GTEST_SKIP() << "no file size limit to be had on Windows";
  std::string map = kWorld;
  for (int i = 0; i < 3000; ++i) map += entity("\"classname\" \"info_player_deathmatch\"\n\"origin\" \"1 2 3\"\n");
  testing::RunOptions options;
  // The document still fits because the failed record carries no list of the 3000 spawns; had the
  // full record gone out, the document would have hit the limit too.
  options.file_size_limit = 20000;  // less than the report, and than the map's record
  std::string documents[2];
  for (int run = 0; run < 2; ++run) {
    // A fresh folder for each run, so the second cannot pass on a document left by the first.
    ScratchDir dir;
    write_file(dir / "a.map", map);
    auto result = run_program(testing::kBinary, {"-j", run == 0 ? "1" : "4", "--json", "out.json", "a"}, dir.path(),
                              options);
    EXPECT_EQ(result.status, 255);
    EXPECT_NE(result.console.find("ERROR: Couldn't write \"a.lev\"."), std::string::npos) << result.console;
    documents[run] = file_text(dir / "out.json");
    // No a.lev, not even a partial one, and no temporary file stays behind.
    EXPECT_EQ(list_dir(dir.path()), (std::vector<std::string>{"a.map", "out.json"}));
  }
  EXPECT_EQ(documents[1], documents[0]);
  json document = json::parse(documents[0]);
  ASSERT_EQ(document["maps"].size(), 1u);
  EXPECT_EQ(document["maps"][0]["ok"], false);
  EXPECT_EQ(document["maps"][0]["error"], "ERROR: Couldn't write \"a.lev\".");
  EXPECT_FALSE(document["maps"][0].contains("deathmatch_spawns"));
  EXPECT_EQ(document["totals"]["failed"], 1);
  // The map's 3000 spawns must not reach the totals once its report has failed.
  EXPECT_EQ(document["totals"]["deathmatch_spawns"], 0);
}

// The data output's file is found before any report is opened: a report
// whose name leads to it, whether the file is there yet or not, is refused,
// and the document is written as asked, with that map's record failed.
enum class Link { kNone, kSymbolic, kHard };

struct RunOutputCase {
  const char* title;
  const char* document;   // --json's file
  Link report_link;       // a.lev made as a link to the document's file
  bool document_existed;  // the document's file was there before the run
};

// A hard link needs a file to point to, so there is no hard link case with a new document.
const RunOutputCase kRunOutputCases[] = {
    {"the document named as the report, new", "a.lev", Link::kNone, false},
    {"the document named as the report, there before", "a.lev", Link::kNone, true},
    {"a report linked to the document, new", "out.json", Link::kSymbolic, false},
    {"a report linked to the document, there before", "out.json", Link::kSymbolic, true},
    {"a report hard-linked to the document", "out.json", Link::kHard, true},
};

void PrintTo(const RunOutputCase& c, std::ostream* os) { *os << c.title; }
class RunOutputTest : public ::testing::TestWithParam<RunOutputCase> {};

TEST_P(RunOutputTest, NoReportLandsInTheDocument) {
  const RunOutputCase& c = GetParam();
  if (c.report_link == Link::kSymbolic && testing::kOnWindows) {
    GTEST_SKIP() << "symbolic links need rights that tests lack on Windows";
  }
  namespace fs = std::filesystem;
  // Both a single thread and several, since the refusal must not depend on which file happens to
  // be opened first.
  for (const char* jobs : {"1", "4"}) {
    SCOPED_TRACE(std::string("-j ") + jobs);
    ScratchDir dir;
    write_file(dir / "a.map", kWorld);
    // A second, ordinary map shows that refusing one report leaves the rest of the run alone.
    write_file(dir / "b.map", kWorld);
    if (c.document_existed) write_file(dir / c.document, "{\"old\": true}\n");
    // The target is a bare name, resolved from the link's own folder. Where the document is new
    // the link points at nothing yet, so the tool has to recognise the file without its being
    // there beforehand.
    if (c.report_link == Link::kSymbolic) fs::create_symlink(c.document, dir / "a.lev");
    if (c.report_link == Link::kHard) fs::create_hard_link(dir / c.document, dir / "a.lev");

    auto result = run_program(testing::kBinary, {"-j", jobs, "--json", c.document, "a", "b"}, dir.path());

    EXPECT_EQ(result.status, 255);
    EXPECT_EQ(result.console, testing::kBannerLines + "ERROR: Couldn't open \"a.lev\" for writing.\n" +
                                  testing::done_lines("B.MAP", "b.lev"));
    EXPECT_EQ(result.errors, "tallymap: a.lev: is the data output of this run\n");
    // Parsing proves that the file holds the document and not report text, also when it is named
    // a.lev.
    json document = json::parse(file_text(dir / c.document));
    ASSERT_EQ(document["maps"].size(), 2u);
    EXPECT_EQ(document["maps"][0]["ok"], false);
    EXPECT_EQ(document["maps"][0]["error"], "ERROR: Couldn't open \"a.lev\" for writing.");
    EXPECT_EQ(document["maps"][0]["reason"], "is the data output of this run");
    EXPECT_EQ(document["maps"][1]["ok"], true);
    std::vector<std::string> files = {"a.map", "b.lev", "b.map", c.document};
    // Without a link the document is a.lev itself and already in the list; adding it again would
    // expect the file twice.
    if (c.report_link != Link::kNone) files.push_back("a.lev");
    // The document's name differs from case to case, so the expected names are sorted to match the
    // order of list_dir.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(list_dir(dir.path()), files);
  }
}

INSTANTIATE_TEST_SUITE_P(RunOutputs, RunOutputTest, ::testing::ValuesIn(kRunOutputCases),
                         testing::title_name<::testing::TestParamInfo<RunOutputCase>>);

}  // namespace
}  // namespace tallymap
