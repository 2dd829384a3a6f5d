// --html through the binary: the page is well-formed and self-contained,
// its picture holds a marker for each thing in the modes it spawns in, as
// the data output's placed tells, which the map's text gives; it goes to
// standard output with -, and it never takes the place of a map or report.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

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

std::string box(int x0, int y0, int z0, int x1, int y1, int z1) {
  auto p = [](int x, int y, int z) {
    return "( " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z) + " ) ";
  };
  return "{\n" + p(x0, 0, 0) + p(x0, 1, 0) + p(x0, 0, 1) + "base 0 0 0 1 1\n" + p(x1, 0, 0) + p(x1, 0, 1) + p(x1, 1, 0) +
         "base 0 0 0 1 1\n" + p(0, y0, 0) + p(0, y0, 1) + p(1, y0, 0) + "base 0 0 0 1 1\n" + p(0, y1, 0) + p(1, y1, 0) +
         p(0, y1, 1) + "base 0 0 0 1 1\n" + p(0, 0, z0) + p(1, 0, z0) + p(0, 1, z0) + "base 0 0 0 1 1\n" + p(0, 0, z1) +
         p(0, 1, z1) + p(1, 0, z1) + "base 0 0 0 1 1\n}\n";
}

// Line by line: 1 worldspawn, 12 start, 17 ogre, 22 health, 26 nailgun,
// 31 secret, 42 deathmatch spawn, 46 light.
const std::string kMap = "{\n\"classname\" \"worldspawn\"\n" + box(0, 0, 0, 512, 512, 64) + "}\n" +
                         "{\n\"classname\" \"info_player_start\"\n\"origin\" \"64 64 24\"\n\"angle\" \"90\"\n}\n" +
                         "{\n\"classname\" \"monster_ogre\"\n\"origin\" \"128 128 24\"\n\"spawnflags\" \"256\"\n}\n" +
                         "{\n\"classname\" \"item_health\"\n\"origin\" \"192 64 24\"\n}\n" +
                         "{\n\"classname\" \"weapon_nailgun\"\n\"origin\" \"256 64 24\"\n\"spawnflags\" \"2048\"\n}\n" +
                         "{\n\"classname\" \"trigger_secret\"\n" + box(300, 300, 0, 340, 340, 64) + "}\n" +
                         "{\n\"classname\" \"info_player_deathmatch\"\n\"origin\" \"400 400 24\"\n}\n" +
                         "{\n\"classname\" \"light\"\n\"origin\" \"200 200 48\"\n}\n";

const char kEveryMode[] =
    R"(["easy", "normal", "hard", "nightmare", "coop_easy", "coop_normal", "coop_hard", "coop_nightmare", "deathmatch"])";

// Worked out from the map's text: each entity that the picture draws.
json expected_placed() {
  const json every = json::parse(kEveryMode);
  json not_easy = every, not_deathmatch = every;
  not_easy.erase(not_easy.begin() + 4);  // coop_easy
  not_easy.erase(not_easy.begin());      // easy
  not_deathmatch.erase(not_deathmatch.end() - 1);
  return json::array({
      {{"class", "worldspawn"}, {"bounds", {{0, 0, 0}, {512, 512, 64}}}, {"angle", nullptr}, {"line", 1}, {"modes", every}},
      {{"class", "info_player_start"}, {"origin", {64, 64, 24}}, {"angle", 90}, {"line", 12}, {"modes", every}},
      {{"class", "monster_ogre"}, {"origin", {128, 128, 24}}, {"angle", nullptr}, {"line", 17}, {"modes", not_easy}},
      {{"class", "item_health"}, {"origin", {192, 64, 24}}, {"angle", nullptr}, {"line", 22}, {"modes", every}},
      {{"class", "weapon_nailgun"}, {"origin", {256, 64, 24}}, {"angle", nullptr}, {"line", 26}, {"modes", not_deathmatch}},
      {{"class", "trigger_secret"}, {"bounds", {{300, 300, 0}, {340, 340, 64}}}, {"angle", nullptr}, {"line", 31}, {"modes", every}},
      {{"class", "info_player_deathmatch"}, {"origin", {400, 400, 24}}, {"angle", nullptr}, {"line", 42}, {"modes", every}},
      {{"class", "light"}, {"origin", {200, 200, 48}}, {"angle", nullptr}, {"line", 46}, {"modes", every}},
  });
}

// Whether the page is well-formed as XML is, which is stricter than HTML5
// asks: every tag closed in order, the script's text aside.
bool well_formed(const std::string& page, std::string& why) {
  std::vector<std::string> open;
  std::size_t i = page.find('<', page.find("<html"));
  while (i != std::string::npos) {
    const std::size_t end = page.find('>', i);
    if (end == std::string::npos) return why = "a tag without its >", false;
    const std::string tag = page.substr(i + 1, end - i - 1);
    if (tag.rfind("/", 0) == 0) {
      const std::string name = tag.substr(1);
      if (open.empty() || open.back() != name) return why = "</" + name + "> closes nothing open", false;
      open.pop_back();
    } else if (tag.back() != '/') {
      const std::string name = tag.substr(0, tag.find_first_of(" \n"));
      open.push_back(name);
      if (name == "script") {
        i = page.find("</script>", end);
        continue;
      }
    }
    i = page.find('<', end);
  }
  if (!open.empty()) return why = "<" + open.back() + "> never closed", false;
  return true;
}

// The markers of the page's picture: how many of each kind show in each
// mode, a marker showing in mode m unless it carries the class x<m>.
std::map<std::string, std::vector<int>> markers_shown(const std::string& page) {
  std::map<std::string, std::vector<int>> shown;
  const std::string svg = page.substr(page.find("<svg class=\"picture\""));
  for (std::size_t i = svg.find("class=\"k-"); i != std::string::npos; i = svg.find("class=\"k-", i + 1)) {
    const std::string classes = svg.substr(i + 7, svg.find('"', i + 7) - i - 7);
    const std::string kind = classes.substr(2, classes.find(' ') == std::string::npos ? std::string::npos : classes.find(' ') - 2);
    std::vector<int>& counts = shown[kind];
    counts.resize(9);
    for (int m = 0; m < 9; ++m) {
      if ((" " + classes + " ").find(" x" + std::to_string(m) + " ") == std::string::npos) ++counts[m];
    }
  }
  return shown;
}

TEST(Picture, ThePageAndThePlacedAgreeWithTheMap) {
  ScratchDir dir;
  write_file(dir / "hall.map", kMap);
  auto result = run_program(testing::kBinary, {"--no-lev", "--html", "page.html", "--json", "run.json", "hall"}, dir.path());
  ASSERT_EQ(result.status, 0) << result.errors;
  EXPECT_EQ(list_dir(dir.path()), (std::vector<std::string>{"hall.map", "page.html", "run.json"}));
  const json document = json::parse(file_text(dir / "run.json"));
  EXPECT_EQ(document["maps"][0]["placed"], expected_placed());

  const std::string page = file_text(dir / "page.html");
  std::string why;
  EXPECT_TRUE(well_formed(page, why)) << why;
  EXPECT_EQ(page.rfind("<!DOCTYPE html>\n", 0), 0u);
  // Self-contained: nothing fetched from anywhere.
  EXPECT_EQ(page.find("src="), std::string::npos);
  EXPECT_EQ(page.find("http:"), page.find("http://www.w3.org/2000/svg"));
  EXPECT_EQ(page.find("https:"), std::string::npos);
  // The markers, kind by kind and mode by mode, as placed gives them.
  const std::map<std::string, std::vector<int>> expected = {
      {"start", {1, 1, 1, 1, 1, 1, 1, 1, 1}},   {"monster", {0, 1, 1, 1, 0, 1, 1, 1, 1}},
      {"item", {1, 1, 1, 1, 1, 1, 1, 1, 1}},    {"weapon", {1, 1, 1, 1, 1, 1, 1, 1, 0}},
      {"secret", {1, 1, 1, 1, 1, 1, 1, 1, 1}},  {"deathmatch", {1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {"other", {1, 1, 1, 1, 1, 1, 1, 1, 1}}};
  EXPECT_EQ(markers_shown(page), expected);
  // The world's and the secret's outlines, y up.
  EXPECT_NE(page.find("<path class=\"o-world\" d=\"M0 0L512 0L512 -512L0 -512Z\"/>"), std::string::npos);
  EXPECT_NE(page.find("<path class=\"o-trigger\" d=\"M300 -300L340 -300L340 -340L300 -340Z\"/>"), std::string::npos);
  // The run's table links to the map's picture.
  EXPECT_NE(page.find("<a href=\"#hall-normal\">HALL.MAP</a>"), std::string::npos);
}

// The legend gives each mode's balance: a dog of 25 (id1 dog.qc:370)
// against the start's 25 shells at 24 (weapons.qc:270, 292), 600 and a
// ratio of 24, no monster in deathmatch; a game without the figures says so.
TEST(Picture, TheLegendGivesEachModesBalance) {
  ScratchDir dir;
  write_file(dir / "dog.map", "{\n\"classname\" \"worldspawn\"\n}\n{\n\"classname\" \"monster_dog\"\n}\n");
  write_file(dir / "ak.map", "{\n\"classname\" \"worldspawn\"\n\"_tb_mod\" \"alkaline\"\n}\n");
  auto result = run_program(testing::kBinary, {"--no-lev", "--html", "page.html", "dog", "ak"}, dir.path());
  ASSERT_EQ(result.status, 0) << result.errors;
  const std::string page = file_text(dir / "page.html");
  std::string cells;
  for (int m = 0; m < 9; ++m) cells += "<td class=\"c c" + std::to_string(m) + "\">" + (m < 8 ? "25" : "0") + "</td>";
  EXPECT_NE(page.find("<tr><td>monster health</td>" + cells + "</tr>"), std::string::npos);
  cells.clear();
  for (int m = 0; m < 9; ++m) cells += "<td class=\"c c" + std::to_string(m) + "\">" + (m < 8 ? "24.00" : "-") + "</td>";
  EXPECT_NE(page.find("<tr><td>ratio</td>" + cells + "</tr>"), std::string::npos);
  EXPECT_NE(page.find("<tr><td colspan=\"10\">balance: Alkaline&#39;s figures are not read yet</td></tr>"), std::string::npos);
  std::string why;
  EXPECT_TRUE(well_formed(page, why)) << why;
}

// An origin off the grid, as TrenchBroom writes it: all three numbers as
// atof reads them, in placed and at the marker, whose y is negated.
TEST(Picture, AnOriginOffTheGridStandsWhereTheEngineReadsIt) {
  ScratchDir dir;
  write_file(dir / "grid.map",
             "{\n\"classname\" \"worldspawn\"\n}\n{\n\"classname\" \"monster_dog\"\n\"origin\" \"1069.25 448 -2360.5\"\n}\n");
  auto result = run_program(testing::kBinary, {"--no-lev", "--html", "page.html", "--json", "run.json", "grid"}, dir.path());
  ASSERT_EQ(result.status, 0) << result.errors;
  const json placed = json::parse(file_text(dir / "run.json"))["maps"][0]["placed"];
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_EQ(placed[0]["origin"], json::parse("[1069.25, 448, -2360.5]"));
  const std::string page = file_text(dir / "page.html");
  EXPECT_NE(page.find("cx=\"1069.25\" cy=\"-448\""), std::string::npos);
  EXPECT_NE(page.find("monster_dog (1069.25 448 -2360.5) line 4"), std::string::npos);
}

TEST(Picture, ToStandardOutput) {
  ScratchDir dir;
  write_file(dir / "hall.map", kMap);
  auto result = run_program(testing::kBinary, {"--no-lev", "--html", "-", "hall"}, dir.path());
  ASSERT_EQ(result.status, 0);
  // Windows' console takes its lines with CR LF: the lines as they read.
  EXPECT_EQ(result.console.rfind("<!DOCTYPE html>\n", 0), 0u);
  EXPECT_EQ(result.errors, testing::kBannerLines + "processing \"HALL.MAP\", please wait...\n");
  EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{"hall.map"});
  // Both outputs cannot share it.
  EXPECT_EQ(run_program(testing::kBinary, {"--html", "-", "--json", "-", "hall"}, dir.path()).status, 255);
}

// The page is written as a report is, and never in a map's or a report's
// place: a report name that leads to it is refused, as for the data output.
TEST(Picture, NeverTakesTheRunsFiles) {
  ScratchDir dir;
  write_file(dir / "hall.map", kMap);
  auto onto_map = run_program(testing::kBinary, {"--html", "hall.map", "hall"}, dir.path());
  EXPECT_EQ(onto_map.status, 255);
  EXPECT_NE(onto_map.errors.find("is a map of this run"), std::string::npos) << onto_map.errors;
  EXPECT_EQ(file_text(dir / "hall.map"), kMap);
  EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{"hall.map"});

  if (testing::kOnWindows) GTEST_SKIP() << "symbolic links need rights that tests lack on Windows";
  std::filesystem::create_symlink("page.html", dir / "hall.lev");
  auto onto_report = run_program(testing::kBinary, {"--html", "page.html", "hall"}, dir.path());
  EXPECT_EQ(onto_report.status, 255);
  EXPECT_EQ(onto_report.errors, "tallymap: hall.lev: is the picture of this run\n");
  EXPECT_NE(file_text(dir / "page.html").find("HALL.MAP"), std::string::npos);
}

}  // namespace
}  // namespace tallymap
