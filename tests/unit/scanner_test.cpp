// The map scanner: numbers, values, classes, commits and the brace rules.
#include "scan/map_scanner_internal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <random>
#include <string>

#include "read/map_stream_internal.h"
#include "scan/class_key_tables.h"
#include "scan/line_matcher_internal.h"
#include "support/cases.h"
#include "support/files.h"
#include "support/scan_text.h"
#include "tally/tally_store_internal.h"

namespace tallymap {
namespace {

using testing::describe;
using testing::kBlockSizes;
using testing::PaddedLine;
using testing::scan_text;

// --- number reading -------------------------------------------------------

struct NumberCase {
  // One reading from a whole key line, with the count of numbers stored and what x, y and z hold
  // afterwards.
  const char* title;
  std::string text;
  // The first character after the value's opening quote in the classic layout: 8 for "origin" with
  // its quotes, one separator and one quote make 10. For spawnflags it is 12 + 1 + 1 = 14.
  std::size_t from;  // where reading starts, counted from 0
  int wanted;        // numbers asked for: 3 for an origin, 1 for spawnflags
  int stored;
  // A 7 left in place shows that the target was not written.
  std::int32_t x, y, z;  // targets start at 7 7 7
};

// Reading stops at the first thing that is no number and keeps what was stored before it. No space
// is needed between numbers, so "12-5 7" gives 12, -5 and 7. Values wrap modulo 2 to the 32nd:
// 4294967297 becomes 1, and 99999999999 less 23 times 4294967296 leaves 1215752191. A start at or
// past the end of the text stores nothing.
const NumberCase kNumberCases[] = {
    {"three numbers", "\"origin\"\t\"1 2 3\"", 10, 3, 3, 1, 2, 3},
    {"signs", "\"origin\" \"-16 +32 -0\"", 10, 3, 3, -16, 32, 0},
    {"one number keeps y and z", "\"origin\"\t\"12\"", 10, 3, 1, 12, 7, 7},
    {"a letter ends the reading", "\"origin\"\t\"1 x 3\"", 10, 3, 1, 1, 7, 7},
    {"a sign without digits", "\"origin\"\t\"- 5 6\"", 10, 3, 0, 7, 7, 7},
    {"sign at the end of the text", "\"origin\"\t\"4 -", 10, 3, 1, 4, 7, 7},
    {"numbers run into each other", "\"origin\"\t\"12-5 7\"", 10, 3, 3, 12, -5, 7},
    {"scanf white space", "\"origin\"\t\"1\t2\v\f3\"", 10, 3, 3, 1, 2, 3},
    {"32-bit wrap-around", "\"origin\"\t\"4294967297 -2147483649 99999999999\"", 10, 3, 3, 1,
     2147483647, 1215752191},
    {"INT32_MIN", "\"origin\"\t\"-2147483648 2147483648 0\"", 10, 3, 3, -2147483647 - 1,
     -2147483647 - 1, 0},
    {"start past the text", "\"origin\"", 10, 3, 0, 7, 7, 7},
    {"start at the text's end", "\"origin\"\t\"", 10, 3, 0, 7, 7, 7},
    {"start at the last character", "\"origin\"\t\"5", 10, 3, 1, 5, 7, 7},
    {"a quote at the start", "\"origin\"\t\"\"5\"", 10, 3, 0, 7, 7, 7},
    {"spawnflags", "\"spawnflags\"\t\"2048\"", 14, 1, 1, 2048, 7, 7},
    {"spawnflags with a space", "\"spawnflags\" \"-1\"", 14, 1, 1, -1, 7, 7},
};

void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.title; }
class NumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberTest, ReadsAsPercentD) {
  const NumberCase& c = GetParam();
  std::int32_t x = 7, y = 7, z = 7;
  // Filled in order, so with one number wanted, as for spawnflags, y and z have to stay at 7.
  std::int32_t* const targets[] = {&x, &y, &z};
  EXPECT_EQ(read_numbers(c.text.data(), c.text.size(), c.from, targets, c.wanted), c.stored);
  EXPECT_EQ(x, c.x);
  EXPECT_EQ(y, c.y);
  EXPECT_EQ(z, c.z);
}
INSTANTIATE_TEST_SUITE_P(Numbers, NumberTest, ::testing::ValuesIn(kNumberCases),
                         testing::title_name<::testing::TestParamInfo<NumberCase>>);

// --- key lines: which test decides, and the value it takes ----------------

struct KeyLineCase {
  // One line taken by itself, without a scan around it: which action it leads to and which value
  // is read from it.
  const char* title;
  std::string line;
  KeyAction action;   // kKeyActionCount: no key test passes
  std::string value;  // a text value as taken, or the numbers read into 7 7 7
};

// The enumerator after the real actions doubles as "none", so it must never be used as an index
// into a table of actions.
constexpr KeyAction kNoKey = kKeyActionCount;

// A key counts when it stands in quotes at the start of the line, after spaces and TABs if there
// are such; the same text inside a value does not. Class names are found anywhere in the line, and
// among them the order of the tests decides, not the order in the text: coop wins although
// trigger_secret comes first. In the longest value, 11 characters before it and 243 of its own
// fill a line of 254.
const KeyLineCase kKeyLineCases[] = {
    // The classic layouts, TAB and space: what they gave before.
    {"classic TAB origin", "\"origin\"\t\"-64 128 24\"", kReadOrigin, "-64 128 24"},
    {"classic space origin", "\"origin\" \"1 2 3\"", kReadOrigin, "1 2 3"},
    {"classic TAB spawnflags", "\"spawnflags\"\t\"1792\"", kReadSpawnflags, "1792 7 7"},
    {"classic space spawnflags", "\"spawnflags\" \"256\"", kReadSpawnflags, "256 7 7"},
    {"classic TAB wad", "\"wad\"\t\"gfx/base.wad\"", kTakeWad, "gfx/base.wad"},
    {"classic space message", "\"message\" \"The Keep\"", kTakeMessage, "The Keep"},
    {"classic TAB worldtype", "\"worldtype\"\t\"1\"", kTakeWorldtype, "1"},
    {"classic space sounds", "\"sounds\" \"4\"", kTakeSounds, "4"},
    {"classname of a spawn point", "\"classname\" \"info_player_deathmatch\"", kDeathmatchSpawn, ""},
    {"classname anywhere", "\"target\" \"worldspawn\"", kWorldspawn, ""},
    {"coop before secret in test order", "\"x\" \"trigger_secret info_player_coop\"", kCoopSpawn, ""},
    {"unterminated value", "\"message\"\t\"runs to the end", kTakeMessage, "runs to the end"},
    {"longest value of a line", "\"message\"\t\"" + std::string(243, 'm'), kTakeMessage,
     std::string(243, 'm')},
    // Key texts inside values or other keys are no key lines.
    {"wad list holding origin", "\"wad\" \"base.wad;origin.wad\"", kTakeWad, "base.wad;origin.wad"},
    {"wad folder holding origin", "\"wad\" \"/quake/original/gfx.wad\"", kTakeWad,
     "/quake/original/gfx.wad"},
    {"message holding wad", "\"message\" \"The wad room\"", kTakeMessage, "The wad room"},
    {"message holding origin", "\"message\" \"origin story\"", kTakeMessage, "origin story"},
    {"message holding sounds", "\"message\" \"sounds of spawnflags\"", kTakeMessage,
     "sounds of spawnflags"},
    {"TrenchBroom texture list", "\"_tb_textures\" \"textures/a.wad\"", kNoKey, ""},
    {"noise holding origin", "\"noise\" \"origin\"", kNoKey, ""},
    {"key in another case", "\"Origin\" \"1 2 3\"", kNoKey, ""},
    {"key without quotes", "origin 1 2 3", kNoKey, ""},
    {"one quote only", "\"wad gfx.wad", kNoKey, ""},
    // Indents and padding (QuArK, Qoole): the value is found where it stands.
    {"indented by a TAB", "\t\"origin\"\t\"1 2 3\"", kReadOrigin, "1 2 3"},
    {"indented by one space", " \"spawnflags\" \"2048\"", kReadSpawnflags, "2048 7 7"},
    {"indented by two spaces", "  \"message\" \"Hall\"", kTakeMessage, "Hall"},
    {"TAB-indented text value", "\t\"message\"\t\"v\"", kTakeMessage, "v"},
    {"padded separator", "\"spawnflags\"     \"1792\"", kReadSpawnflags, "1792 7 7"},
    {"padded text value", "\"wad\"            \"gfx.wad\"", kTakeWad, "gfx.wad"},
    {"value with a TAB inside", "\"message\" \"a\tb\"", kTakeMessage, "a\tb"},
    // A key with no value quote after it: nothing read, an empty text.
    {"text key alone", "\"message\"", kTakeMessage, ""},
    {"text key and a TAB", "\"message\"\t", kTakeMessage, ""},
    {"number key without a quote", "\"origin\" 1 2 3", kReadOrigin, "7 7 7"},
    {"value opened and ended at once", "\"message\"\t\"", kTakeMessage, ""},
    {"a letter where the quote was", "\"message\"\tXvalue\"", kTakeMessage, ""},
};

void PrintTo(const KeyLineCase& c, std::ostream* os) { *os << c.title; }
class KeyLineTest : public ::testing::TestWithParam<KeyLineCase> {};

// Follows the scanner's own steps on a single line: match_line finds the key texts,
// decide_key_test chooses the action and the place of the value, and then the reader for that kind
// of value is called. Spawn and worldspawn actions take no value, so theirs stays empty.
TEST_P(KeyLineTest, DecidesTheActionAndFindsTheValue) {
  const KeyLineCase& c = GetParam();
  PaddedLine line(c.line);
  LineMatch match;
  match_line(line.text(), line.size(), match);
  // There is no stream here, so the line is put together by hand from the same text and size that
  // match_line was given.
  MapLine map_line;
  map_line.text = line.text();
  map_line.size = line.size();
  LineKeys keys(map_line);
  KeyLine key = decide_key_test(line.text(), keys, match.keys);
  EXPECT_EQ(key.action, c.action);
  std::string value;
  // The numbers are written out even when none was read, so "7 7 7" means that the targets were
  // left alone.
  if (key.action == kReadOrigin || key.action == kReadSpawnflags) {
    std::int32_t xyz[3] = {7, 7, 7};
    std::int32_t* const targets[] = {&xyz[0], &xyz[1], &xyz[2]};
    // An origin asks for three numbers and spawnflags for one; the other two stay at 7 in the
    // expected text.
    read_numbers(line.text(), line.size(), key.value_from, targets, key.action == kReadOrigin ? 3 : 1);
    value = std::to_string(xyz[0]) + " " + std::to_string(xyz[1]) + " " + std::to_string(xyz[2]);
  } else if (key.action >= kTakeWad && key.action <= kTakeSounds) {
    // Filled with a visible letter before the copy, so a copy that writes nothing, or leaves out
    // its NUL, gives a run of "o" and not an empty text that passes by chance. The NUL in the last
    // byte keeps the string bounded in that case.
    char destination[kWorldValueBytes];
    std::memset(destination, 'o', sizeof destination - 1);
    destination[kWorldValueBytes - 1] = '\0';
    copy_value(line.text(), line.size(), key.value_from, destination);
    value = destination;
  }
  EXPECT_EQ(value, c.value);
}
INSTANTIATE_TEST_SUITE_P(KeyLines, KeyLineTest, ::testing::ValuesIn(kKeyLineCases),
                         testing::title_name<::testing::TestParamInfo<KeyLineCase>>);

// --- classification and variants ----------------------------------------

struct ClassCase {
  // A line and the row it must give in each category, with -1 where no pattern of that category is
  // found.
  const char* line;
  int monster, item, artifact, weapon;
};

// Within a category the later pattern of the list wins, wherever it stands in the line: fish and
// shambler give kShambler in both orders. Patterns match as parts of longer names, so
// monster_ogre_marksman counts as an ogre. Upper and lower case matter; armorInv and armorinv are
// two accepted spellings, and armorINV is neither.
const ClassCase kClassCases[] = {
    {"\"classname\" \"monster_fish\" monster_shambler", kShambler, -1, -1, -1},
    {"monster_shambler monster_fish", kShambler, -1, -1, -1},
    {"item_shells item_health", -1, kHealth, -1, -1},
    {"\"classname\" \"monster_ogre_marksman\"", kOgre, -1, -1, -1},
    {"monster_shalrath", kVor, -1, -1, -1},
    {"monster_hell_knight", kHellKnight, -1, -1, -1},
    {"monster_demon1", kFiend, -1, -1, -1},
    {"weapon_supernailgun", -1, -1, -1, kSupNailgun},
    {"item_artifact_super_damage", -1, -1, kQuadDamage, -1},
    {"item_bellofsummoning", -1, -1, kBell, -1},
    {"item_armorinv item_armor1", -1, kArmorInv, -1, -1},
    {"\"noise1\" \"monster_dog\"", kDog, -1, -1, -1},
    {"Monster_dog MONSTER_DOG monster_do", -1, -1, -1, -1},
    {"item_cells weapon_lightning monster_wizard", kWizard, kCells, -1, kLightning},
    // The game's own spellings, beside the old ones, and both in a line.
    {"\"classname\" \"weapon_grenadelauncher\"", -1, -1, -1, kGranade},
    {"\"classname\" \"weapon_granadelauncher\"", -1, -1, -1, kGranade},
    {"weapon_grenadelauncher weapon_granadelauncher", -1, -1, -1, kGranade},
    {"\"classname\" \"weapon_supershotgun\"", -1, -1, -1, kSupShot},
    {"\"classname\" \"weapon_shotgun\"", -1, -1, -1, kSupShot},
    {"weapon_supershotgun weapon_shotgun", -1, -1, -1, kSupShot},
    {"weapon_supershotgun weapon_nailgun", -1, -1, -1, kNailgun},
    {"\"classname\" \"item_armorInv\"", -1, kArmorInv, -1, -1},
    {"\"classname\" \"item_armorinv\"", -1, kArmorInv, -1, -1},
    {"item_armorInv item_armorinv", -1, kArmorInv, -1, -1},
    {"item_armorInv item_armor2", -1, kArmorInv, -1, -1},
    {"item_armorINV", -1, -1, -1, -1},
};

// The categories are matched independently, so one line can fill several rows at once. Which of
// them is counted is settled later, at the commit.
TEST(Classify, LastPatternInListOrderWins) {
  for (const ClassCase& c : kClassCases) {
    PaddedLine line(c.line);
    LineMatch match;
    match_line(line.text(), line.size(), match);
    EXPECT_EQ(match.rows[kMonster], c.monster) << c.line;
    EXPECT_EQ(match.rows[kItem], c.item) << c.line;
    EXPECT_EQ(match.rows[kArtifact], c.artifact) << c.line;
    EXPECT_EQ(match.rows[kWeapon], c.weapon) << c.line;
  }
}

// An entity adds to one table even when its line names classes of several. Without spawnflags the
// winner gets 1 in each mode, so looking at counts[0] is enough.
TEST(Classify, CategoryOrderMonsterFirst) {
  TallyStore store = scan_text("{\n\"classname\" \"item_cells weapon_lightning monster_wizard\"\n}\n");
  EXPECT_EQ(tally_table(store.report, kMonster).rows[kWizard].counts[0], 1);
  EXPECT_EQ(tally_table(store.report, kItem).rows[kCells].counts[0], 0);
  EXPECT_EQ(tally_table(store.report, kWeapon).rows[kLightning].counts[0], 0);
  // The weapon stands first in the text, and the artifact still wins.
  store = scan_text("{\n\"classname\" \"weapon_lightning item_artifact_gillmask\"\n}\n");
  EXPECT_EQ(tally_table(store.report, kArtifact).rows[kGillmask].counts[0], 1);
  EXPECT_EQ(tally_table(store.report, kWeapon).rows[kLightning].counts[0], 0);
}

// Flags are tested as bits and the first rule that fits decides: health with 3 has both bits set
// and becomes kRotHealth, the rule for bit 1. A row without a rule for the given bits comes back
// unchanged, as kArmorInv does even with all bits set.
TEST(ItemVariants, FirstMatchingRuleInOrder) {
  struct {
    int row;
    std::int32_t flags;
    int expected;
  } const cases[] = {
      {kHealth, 1, kRotHealth}, {kHealth, 2, kSupHealth}, {kHealth, 3, kRotHealth},
      {kShells, 1, kBigShells}, {kShells, 2, kShells},    {kSpikes, 1, kBigSpikes},
      {kCells, 1, kBigCells},   {kRockets, 1, kBigRocket}, {kRockets, 2, kRockets},
      {kArmor1, 1, kArmor1},    {kArmorInv, -1, kArmorInv}, {kHealth, 0, kHealth},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(apply_item_variants(c.row, c.flags), c.expected) << c.row << " " << c.flags;
  }
}

// --- whole scans: commits, play modes, brace rules ------------------------

struct ScanCase {
  // A whole map as text and the full description of the store it must give, so a count in a wrong
  // place fails as well as a missing one.
  const char* title;
  std::string map;
  std::string expected;  // describe() of the store
};

// The world values as describe() shows them.
std::string world(const std::string& message, const std::string& wad = "", const std::string& worldtype = "",
                  const std::string& sounds = "") {
  // The four brackets are written even when empty, so an expected text always names each world
  // value.
  return "message[" + message + "] wad[" + wad + "] worldtype[" + worldtype + "] sounds[" + sounds + "]\n";
}

// What describe() shows after the count rows: the deathmatch list, coop
// and secrets, and the world values.
std::string after_counts(const std::string& deathmatch, const std::string& world_values = world(""),
                         const std::string& coop_and_secrets = "coop -1 secrets 0") {
  // The number after "dm" is the index of the last point: -1 for none, 0 for one. The coop figure
  // also starts at -1 and shows 0 after one coop line, while secrets start at 0.
  return deathmatch + "\n" + coop_and_secrets + "\n" + world_values;
}

// Read by only() while kScanCases is being initialised, so it has to be defined above that table.
const std::string kNothing = after_counts("dm -1:");

// For maps that change nothing but counts. Each row ends in LF and gives easy, medium, hard and
// deathmatch; rows with no count at all are not shown.
std::string only(const std::string& rows) { return rows + kNothing; }

// An entity is counted when the depth is back at 0, with the flags read so far. After a surplus
// "}" the next "{" only returns to 0, so the dog is counted before its spawnflags line takes
// effect: 1,1,1,1. Flags are cleared at a commit, but the origin stays for later entities. A
// commit writes the origin to the last deathmatch index only, so of two points in one entity the
// first stays 0 0 0. Lines are cut at 254 characters: 11 before the message leave 243, and 17 of
// 260 become the rest.
const ScanCase kScanCases[] = {
    {"entity counted at its closing brace",
     "{\n\"classname\"\t\"monster_dog\"\n}\n", only("        DOG:1,1,1,1\n")},
    {"last entity without closing brace is lost",
     "{\n\"classname\"\t\"monster_dog\"\n", kNothing},
    {"classname at depth 0 at the end is lost", "\"classname\"\t\"monster_dog\"\n", kNothing},
    {"classname at depth 0 is pending into the next entity",
     "\"classname\" \"monster_ogre\"\n{\n\"classname\" \"monster_dog\"\n\"spawnflags\" \"256\"\n}\n",
     only("       OGRE:0,1,1,1\n")},
    {"surplus closing brace commits at every line",
     "}\n{\n\"classname\" \"monster_dog\"\n\"spawnflags\" \"256\"\n}\n",
     only("        DOG:1,1,1,1\n")},
    {"spawnflags cleared at each commit",
     "{\n\"classname\" \"monster_army\"\n\"spawnflags\" \"2048\"\n}\n{\n\"classname\" \"monster_army\"\n}\n",
     only("       ARMY:2,2,2,1\n")},
    {"first class line of an entity decides",
     "{\n\"classname\" \"monster_zombie\"\n\"target\" \"monster_dog\"\n}\n",
     only("     ZOMBIE:1,1,1,1\n")},
    {"open and close on one line only opens",
     "{\n\"classname\" \"monster_dog\"\n{ }\n}\n", kNothing},
    {"two deathmatch lines in one entity",
     "{\n\"origin\" \"5 5 5\"\n}\n{\n\"classname\" \"info_player_deathmatch\"\n"
     "\"target\" \"info_player_deathmatch\"\n\"origin\" \"1 2 3\"\n}\n",
     after_counts("dm 1: (0 0 0) (1 2 3)")},
    {"deathmatch without origin takes the last one read",
     "{\n\"classname\" \"light\"\n\"origin\" \"9 8 7\"\n}\n{\n\"classname\" \"info_player_deathmatch\"\n}\n",
     after_counts("dm 0: (9 8 7)")},
    {"deathmatch before any origin is 0 0 0",
     "{\n\"classname\" \"info_player_deathmatch\"\n}\n{\n\"origin\" \"1 1 1\"\n}\n",
     after_counts("dm 0: (0 0 0)")},
    {"deathmatch recorded whatever its spawnflags",
     "{\n\"classname\" \"info_player_deathmatch\"\n\"origin\" \"4 5 6\"\n\"spawnflags\" \"3840\"\n}\n",
     after_counts("dm 0: (4 5 6)")},
    {"counts at the line even in an unclosed entity",
     "{\n\"classname\" \"info_player_coop\"\n\"classname\" \"trigger_secret\"\n\"x\" \"info_player_deathmatch\"\n",
     after_counts("dm 0: (0 0 0)", world(""), "coop 0 secrets 1")},
    {"world values reach the store at the worldspawn commit",
     "{\n\"sounds\"\t\"2\"\n}\n{\n\"classname\"\t\"worldspawn\"\n\"message\"\t\"Hall\"\n\"wad\"\t\"q.wad\"\n"
     "\"worldtype\"\t\"1\"\n}\n{\n\"message\"\t\"later\"\n\"sounds\"\t\"9\"\n}\n",
     after_counts("dm -1:", world("Hall", "q.wad", "1", "2"))},
    {"no worldspawn leaves the world values empty",
     "{\n\"message\"\t\"Hall\"\n}\n", kNothing},
    {"message holding wad is a message",
     "{\n\"classname\" \"worldspawn\"\n\"message\" \"The wad room\"\n}\n",
     after_counts("dm -1:", world("The wad room"))},
    {"message holding origin is a message",
     "{\n\"classname\" \"worldspawn\"\n\"message\" \"origin story\"\n}\n",
     after_counts("dm -1:", world("origin story"))},
    {"wad naming origin.wad keeps the wad and the origin",
     "{\n\"origin\" \"1 2 3\"\n}\n{\n\"classname\" \"worldspawn\"\n\"wad\" \"base.wad;origin.wad\"\n}\n"
     "{\n\"classname\" \"info_player_deathmatch\"\n}\n",
     after_counts("dm 0: (1 2 3)", world("", "base.wad;origin.wad"))},
    {"padded spawnflags keep a weapon out of the skills",
     "{\n  \"classname\"     \"weapon_supershotgun\"\n  \"spawnflags\"     \"1792\"\n}\n",
     only("   SUP SHOT:0,0,0,1\n")},
    {"world value cut at 254 characters",
     "{\n\"classname\"\t\"worldspawn\"\n\"message\"\t\"" + std::string(260, 'm') + "\"\n}\n",
     after_counts("dm -1:", world(std::string(243, 'm')) + "message rest[" + std::string(17, 'm') + "]\n")},
    // Brace rules for today's editors: only a line whose first character
    // other than space and TAB is a brace opens or closes a block.
    {"brace-named texture stays inside its brush",
     "{\n\"classname\" \"func_wall\"\n}\n{\n\"classname\" \"monster_dog\"\n{\n"
     "( 0 0 0 ) ( 0 1 0 ) ( 1 0 0 ) {trigger [ 1 0 0 0 ] [ 0 -1 0 0 ] 0 1 1\n}\n}\n",
     only("        DOG:1,1,1,1\n")},
    {"linked group id value",
     "{\n\"classname\" \"monster_knight\"\n\"_tb_linked_group_id\" \"{15a0c2de-77e1}\"\n}\n",
     only("     KNIGHT:1,1,1,1\n")},
    {"closing brace inside a value",
     "{\n\"classname\" \"monster_knight\"\n\"message\" \"}\"\n\"spawnflags\" \"256\"\n}\n",
     only("     KNIGHT:0,1,1,1\n")},
    {"indented braces are block lines",
     "  {\n\"classname\" \"monster_dog\"\n\t{\n\t}\n\t }\n", only("        DOG:1,1,1,1\n")},
    {"a closing line holding an open brace opens",
     "{\n\"classname\" \"monster_dog\"\n} {\n}\n", kNothing},
    {"brace lines of any content",
     "{ \"classname\" \"monster_dog\"\n}\n", kNothing},
    {"comment lines are ordinary lines",
     "// entity 0\n{\n// brush 0 monster_dog\n\"classname\" \"light\"\n}\n",
     only("        DOG:1,1,1,1\n")},
    {"classic layout and CR LF",
     "{\r\n\"classname\"\t\"item_health\"\r\n\"spawnflags\"\t\"2\"\r\n}\r\n",
     only(" SUP HEALTH:1,1,1,1\n")},
    {"a pattern cut at 254 characters is not found",
     "{\n\"x\" \"" + std::string(245, 'a') + "monster_dog\"\n}\n", kNothing},
    {"the rest of a long line is a line of its own",
     "{\n\"x\" \"" + std::string(250, 'a') + "monster_ogre\"\n}\n", only("       OGRE:1,1,1,1\n")},
    {"Ctrl-Z ends the map",
     "{\n\"classname\" \"monster_dog\"\n}\n\x1a{\n\"classname\" \"monster_dog\"\n}\n",
     only("        DOG:1,1,1,1\n")},
};

void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.title; }
class ScanTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ScanTest, CountsWhatTheLinesSay) {
  const ScanCase& c = GetParam();
  // The result must not depend on where the input is cut into blocks, which can fall inside a key,
  // a value or a line end.
  for (std::size_t block : kBlockSizes) {
    EXPECT_EQ(describe(scan_text(c.map, block)), c.expected) << "block " << block;
  }
}
INSTANTIATE_TEST_SUITE_P(Scans, ScanTest, ::testing::ValuesIn(kScanCases),
                         testing::title_name<::testing::TestParamInfo<ScanCase>>);

// A world value on a line longer than a line read: the report keeps its
// first piece, cut as the classic tool cut it, and the rest goes on from
// the pieces that follow, up to the closing quote.
struct WholeValueCase {
  // One wad line, split into what the fixed-size field keeps and what goes on into wad_rest.
  const char* title;
  std::string value_line;  // the wad key line of the worldspawn
  // The length alone will do, as the cases fill their values with a single repeated letter.
  std::size_t text_chars;  // what the report shows
  std::string rest;        // what only the data output shows
};

// With lines cut at 254, these 7 leave room for 247 characters of the value.
const std::string kWadLine = "\"wad\" \"";  // 7 characters before the value
// The letter changes just where the line is cut, so the two parts can't be confused: the report
// keeps the a's and the rest is the b's.
const std::string kLongWad = std::string(247, 'a') + std::string(94, 'b');  // 341, as a real wad list

// The rest is the value's length less 247: 600 leave 353, spread over two further pieces, and 300
// leave 53. When the value fills its piece exactly, the closing quote opens the next piece and the
// rest is empty. After a NUL nothing more is taken, not even from the next piece. In the last case
// the opening quote comes only after 265 characters, beyond the cut, so there is no value to
// continue.
const WholeValueCase kWholeValueCases[] = {
    {"a value within its line", kWadLine + "gfx.wad\"", 7, ""},
    {"a value cut by the line read", kWadLine + kLongWad + "\"", 247, std::string(94, 'b')},
    {"a value over three pieces", kWadLine + std::string(600, 'c') + "\"", 247, std::string(353, 'c')},
    {"its closing quote first in the next piece", kWadLine + std::string(247, 'd') + "\"", 247, ""},
    {"no closing quote: the line's end ends it", kWadLine + std::string(300, 'e'), 247, std::string(53, 'e')},
    {"a NUL ends the piece's text, and the value", kWadLine + std::string(100, 'f') + '\0' + std::string(300, 'g'),
     100, ""},
    {"no quote before the cut: no value at all", "\"wad\"" + std::string(260, ' ') + "\"late\"", 0, ""},
};

void PrintTo(const WholeValueCase& c, std::ostream* os) { *os << c.title; }
class WholeValueTest : public ::testing::TestWithParam<WholeValueCase> {};

TEST_P(WholeValueTest, KeepsTheRestForTheDataOutput) {
  const WholeValueCase& c = GetParam();
  // The sounds line follows directly, to show that collecting the rest stops at the end of the wad
  // line. The closing brace is needed as well, because world values reach the store at the commit.
  const std::string map = "{\n\"classname\" \"worldspawn\"\n" + c.value_line + "\n\"sounds\" \"4\"\n}\n";
  for (std::size_t block : kBlockSizes) {
    TallyStore store = scan_text(map, block);
    EXPECT_EQ(std::strlen(store.report.world.wad), c.text_chars) << "block " << block;
    EXPECT_EQ(store.report.world.wad_rest, c.rest) << "block " << block;
    EXPECT_STREQ(store.report.world.sounds, "4") << "the next line is read as ever";
  }
}

INSTANTIATE_TEST_SUITE_P(WholeValues, WholeValueTest, ::testing::ValuesIn(kWholeValueCases),
                         testing::title_name<::testing::TestParamInfo<WholeValueCase>>);

// The first value leaves 94 characters in the rest. A second one that fits its line has to clear
// them, or the data output would join the end of the old list to the new name.
TEST(WholeValues, ALaterValueReplacesTheRestToo) {
  TallyStore store = scan_text("{\n\"classname\" \"worldspawn\"\n" + kWadLine + kLongWad +
                               "\"\n\"wad\" \"short.wad\"\n}\n");
  EXPECT_STREQ(store.report.world.wad, "short.wad");
  EXPECT_EQ(store.report.world.wad_rest, "");
}

// 256, 512, 1024 and 2048 each take away one mode, in the order easy, medium, hard, deathmatch.
// Bits combine: 768 is 256 + 512 and gives 0, 0, 1, 1, and 3840 is all four. Other bits, as in 1
// or 4096 + 3, change nothing for a weapon.
TEST(PlayModes, EachBitKeepsTheEntityOutOfItsMode) {
  struct {
    std::int32_t flags;
    std::int32_t easy, med, hard, dm;
  } const cases[] = {
      {0, 1, 1, 1, 1},   {256, 0, 1, 1, 1},  {512, 1, 0, 1, 1},  {1024, 1, 1, 0, 1},
      {2048, 1, 1, 1, 0}, {3840, 0, 0, 0, 0}, {-1, 0, 0, 0, 0},  {1, 1, 1, 1, 1},
      {4096 + 3, 1, 1, 1, 1}, {768, 0, 0, 1, 1},
  };
  for (const auto& c : cases) {
    // The flags go in as map text, so reading the number, sign included, is tested along with the
    // bits.
    std::string map = "{\n\"classname\" \"weapon_nailgun\"\n\"spawnflags\" \"" +
                      std::to_string(c.flags) + "\"\n}\n";
    TallyStore store = scan_text(map);
    // Points into the store, which has to live as long as the counts are read.
    const std::int32_t* counts = tally_table(store.report, kWeapon).rows[kNailgun].counts;
    EXPECT_EQ(counts[0], c.easy) << c.flags;
    EXPECT_EQ(counts[1], c.med) << c.flags;
    EXPECT_EQ(counts[2], c.hard) << c.flags;
    EXPECT_EQ(counts[3], c.dm) << c.flags;
  }
}

TEST(Deathmatch, EveryPointPastTheFirstHundredIsRecorded) {
  std::string map;
  // Each point has its own coordinates, with z the negative of x, so a point stored at a wrong
  // index or with its numbers swapped is noticed. "-0" for the first point reads as 0.
  for (int i = 0; i < 250; ++i) {
    map += "{\n\"classname\" \"info_player_deathmatch\"\n\"origin\" \"" + std::to_string(i) +
           " 0 -" + std::to_string(i) + "\"\n}\n";
  }
  TallyStore store = scan_text(map);
  // An ASSERT, so that the loop below doesn't ask for points that were never recorded.
  ASSERT_EQ(store.report.last_deathmatch_index, 249);
  for (int i = 0; i < 250; ++i) {
    EXPECT_EQ(deathmatch_origin(store.report, i).x, i);
    EXPECT_EQ(deathmatch_origin(store.report, i).z, -i);
  }
}

// --- the example maps, in both editors' layouts ---------------------------

std::string example(const char* name) {
  // A function that returns a value can't use the ASSERT macros, so a file that can't be read
  // marks the test as failed here and the caller still goes on.
  std::string text;
  EXPECT_TRUE(testing::read_file(std::string(TALLYMAP_SOURCE_DIR) + "/examples/" + name, text));
  return text;
}

struct ExampleCase {
  // An example file and the whole description expected from it; a change to the map needs the same
  // change in the expected text.
  const char* title;
  const char* file;      // in examples/
  std::string expected;  // the scan as describe() tells it
};

// The rows come in the order of the tables: monsters, items, artifacts, weapons, with labels set
// right in 11 characters. "dm 3" is the last index, so four points follow it, and "dm 2" has
// three.
const ExampleCase kExampleCases[] = {
    {"the classic layout", "tower.map",
     "        DOG:1,1,1,0\n       OGRE:1,1,1,1\n       ARMY:0,1,1,2\n        VOR:1,1,1,1\n"
     " BIG SHELLS:1,1,1,1\n    ROCKETS:1,0,1,1\n     HEALTH:1,1,1,1\n ROT HEALTH:2,2,2,2\n"
     " SUP HEALTH:1,1,1,1\n    ARMOR 2:1,1,1,1\nQUAD DAMAGE:1,1,1,0\nSUP NAILGUN:1,1,1,1\n"
     "dm 3: (256 256 24) (-256 256 24) (256 -256 24) (-1024 -256 24)\ncoop 1 secrets 2\n"
     "message[The Tower of Tallies] wad[gfx/base.wad] worldtype[1] sounds[4]\n"},
    // Under brace rules that look anywhere in a line, the fence brush's
    // "{fence_grate" faces would leave the worldspawn open and nothing after
    // it would count; without the space separator every world value is lost.
    {"today's editor layout", "keep.map",
     "     KNIGHT:2,1,2,2\nHELL KNIGHT:1,1,0,1\n     SPIKES:1,1,1,1\n  BIG CELLS:1,1,1,1\n"
     "  ARMOR INV:0,1,1,1\n   ENV SUIT:1,1,1,1\nROCK LAUNCH:1,1,1,0\n"
     "dm 2: (-384 -384 24) (384 -384 24) (384 384 24)\ncoop 1 secrets 1\n"
     "message[The Keep of Braces] wad[/home/designer/quake/id1/gfx.wad] worldtype[2] sounds[3]\n"},
};

void PrintTo(const ExampleCase& c, std::ostream* os) { *os << c.title; }
class ExampleMapTest : public ::testing::TestWithParam<ExampleCase> {};

TEST_P(ExampleMapTest, CountsAlikeAtEveryBlockSize) {
  const ExampleCase& c = GetParam();
  // Read once and scanned again for each block size, so the runs differ in nothing but the blocks.
  const std::string map = example(c.file);
  for (std::size_t block : kBlockSizes) EXPECT_EQ(describe(scan_text(map, block)), c.expected) << block;
}

INSTANTIATE_TEST_SUITE_P(ExampleMaps, ExampleMapTest, ::testing::ValuesIn(kExampleCases),
                         testing::title_name<::testing::TestParamInfo<ExampleCase>>);

TEST(ScanMap, PassingOverQuietLinesChangesNothing) {
  // Random maps of entities with brushes, keys, long lines with a class
  // name or a brace near a piece's edge, CR, Ctrl-Z and NUL bytes: scan_map,
  // which passes over the lines that hold no event, against every line
  // through scan_line.
  std::mt19937 random(20261222);
  // The generator has a fixed seed, and the choices use plain remainders of its output, not the
  // library's distributions, so a failing round can be run again. Adding an entry to one of these
  // arrays changes the maps from there on. One key line ends in CR LF, so both line ends come up
  // within a map.
  const char* const keys[] = {"\"classname\" \"monster_dog\"\n", "\"origin\" \"1 2 3\"\n", "\"spawnflags\" \"256\"\n",
                              "\"angle\" \"90\"\n", "\"classname\" \"info_player_deathmatch\"\n", "\"light\" \"300\"\n",
                              "\"classname\" \"item_health\"\n", "// brush 1\n", "\"target\" \"t1\"\r\n"};
  // Lines of a brush. The one with "{trigger" has a brace that must not open a block, since it
  // isn't the first character, and the last has a lone CR in its middle.
  const char* const faces[] = {"( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) city4_6 0 0 0 1 1\n", "( 1 2 3 ) {trigger 0 1 1\n",
                               "( 4 5 6 ) base_floor [ 1 0 0 0 ] 0 1 1\r\n", "( 7 8 9 ) lone\rcr 0 0 0\n"};
  // Adds one awkward piece at the end of the map so far. Some of these have no line end, so they
  // run into whatever is added next.
  auto noise = [&](std::string& map) {
    switch (random() % 6) {
      // 200 to 599 characters, so with the cut at 254 the line comes as one, two or three pieces.
      case 0: map += std::string(200 + random() % 400, 'x') + "\n"; break;  // a line in pieces
      case 1:  // an event near a piece's edge: where the pieces begin matters
        // 240 to 529 characters, a range that takes in the edges at 254 and 508. After 254 of them
        // a "}" is the first character of a new piece and closes a block; after 253 it ends the
        // piece before and does nothing. A coop name after 250 is cut in two and not found.
        map += std::string(240 + random() % 290, 'x') + (random() % 2 ? "info_player_coop" : "}") + "\n";
        break;
      // The map ends here for the scanner, whatever is added later, and both ways of reading have
      // to stop at the same place.
      case 2: map += "\x1a"; break;
      // The length is given because a literal that begins with a NUL would otherwise make an empty
      // string.
      case 3: map += std::string("\0 ", 2); break;
      // Stands alone, so it becomes the start of the line that follows.
      case 4: map += "\r"; break;
      default: map += "trigger_secret\n"; break;
    }
  };
  // Brace lines as editors write them: alone, after CR LF, indented, and
  // with a comment after the brace (which no brace-alone path may take);
  // and a lone CR between two braces, a line that the DOS reader took as
  // "}{", which opens.
  const char* const opens[] = {"{\n", "{\n", "{\r\n", " {\n", "{ // brush\n"};
  // The plain brace is listed three times out of seven, so it is drawn most often. The last entry
  // opens a block where one should close, so some maps go on at a greater depth than their layout
  // suggests.
  const char* const closes[] = {"}\n", "}\n", "}\r\n", "\t}\n", "} // end\n", "}\n", "}\r{\n"};
  for (int round = 0; round < 300; ++round) {
    // Built afresh for each round from 0 to 29 entities, so a map may also be empty.
    std::string map;
    for (int entity = static_cast<int>(random() % 30); entity > 0; --entity) {
      // Between entities: TrenchBroom's comment, and keys or noise outside
      // any entity, which the next line there commits.
      for (int between = static_cast<int>(random() % 3); between > 0; --between) {
        // Text at depth 0 follows other rules than text inside an entity: a class name here can
        // carry over into the next entity.
        switch (random() % 3) {
          case 0: map += "// entity 7\n"; break;
          case 1: map += keys[random() % std::size(keys)]; break;
          default: noise(map); break;
        }
      }
      map += opens[random() % std::size(opens)];
      // Up to four keys drawn with repeats, so an entity can have two class names, or none.
      for (int k = static_cast<int>(random() % 5); k > 0; --k) map += keys[random() % std::size(keys)];
      for (int b = static_cast<int>(random() % 3); b > 0; --b) {
        map += opens[random() % std::size(opens)];
        // Up to seven faces; a brush without any is possible too.
        for (int f = static_cast<int>(random() % 8); f > 0; --f) {
          map += faces[random() % std::size(faces)];
          // About one face in ten is followed by noise, so long lines and odd bytes also turn up
          // among the lines that can be passed over.
          if (random() % 10 == 0) noise(map);
        }
        map += closes[random() % std::size(closes)];
      }
      // One entity in four gets noise just before its closing brace, the last place where it can
      // still affect that entity.
      if (random() % 4 == 0) noise(map);
      map += closes[random() % std::size(closes)];
    }
    // Blocks of 64 bytes are shorter than a line piece, so long lines span several of them; 300 is
    // a little more than one piece.
    for (std::size_t block : {std::size_t{64}, std::size_t{300}, kDefaultMapBlockBytes}) {
      // Reading uses up the source and the stream, so both are made anew for each block size. The
      // source points into `map`, which must not change until the reading is done.
      MemorySource source{map.data(), map.size()};
      MapStream stream;
      open_map_stream(stream, read_memory_source, &source, kLineFilter, block);
      // The store to compare with, filled by the plain way: each line the stream gives goes
      // through scan_line, in order, with one state for the whole map.
      TallyStore every_line;
      ScanState state;
      MapLine line;
      while (read_map_line(stream, line)) scan_line(state, line, every_line);
      // Comes once, after the last line, to end the scan before the store is described.
      finish_scan(state, every_line);
      // Each way of reading is held against the same store. The ASSERT stops at the first
      // difference, and its message names the round, the block size and the reading needed to find
      // that map again.
      for (MapReading reading : testing::kReadings) {
        ASSERT_EQ(describe(scan_text(map, block, reading)), describe(every_line))
            << "round " << round << " block " << block << ", " << testing::reading_name(reading);
      }
    }
  }
}

}  // namespace
}  // namespace tallymap
