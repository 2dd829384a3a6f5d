// The checks of --check: for each rule a small map with the exact lines it
// must give, and a near miss that must give none; and the places that a
// finding names, on CR LF lines, in a compiled map and past a chunk's cut.
#include "check/map_checks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "read/map_input.h"
#include "read/map_stream_internal.h"
#include "tally/tally_store.h"
#include "scan/map_chunks_internal.h"
#include "scan/map_scanner.h"
#include "support/cases.h"
#include "support/compiled_map.h"
#include "support/small_maps.h"

namespace tallymap {
namespace {

// Turns a store that a scan has already filled into the text lines the tests compare. The map is
// called "m.map" in every line, whatever was scanned, so expected lines can be written out by
// hand. The lines keep the order in which check_map returns them, and the tests compare whole
// vectors, so a change of order fails them just as a changed word does.
std::vector<std::string> lines_of(TallyStore& store, const CheckOptions& options, std::optional<GameId> game) {
  // The game is settled before check_map runs because findings depend on it: a trigger_once with
  // an unmatched target2 gives a finding under kProgsDumpGame and none where the case names no
  // game. An empty game leaves the choice to choose_game; the row with the misspelt marksman shows
  // that the finding then speaks of quake.
  count_for_game(store, choose_game(store, game));
  std::vector<std::string> lines;
  for (const Finding& finding : check_map(store, options, 3)) lines.push_back(finding_line("m.map", finding));
  return lines;
}

// Scans a map given as text on one thread, straight from memory, and returns its findings as
// lines. The source holds a pointer to the string's bytes, so the string has to outlive the scan;
// a temporary passed as the argument does, since it lives until the whole call expression ends.
std::vector<std::string> check(const std::string& map, const CheckOptions& options,
                               std::optional<GameId> game = std::nullopt) {
  TallyStore store;
  // Both switches have to be on before the scan, which is what fills the store. The compiled and
  // chunked tests below build their own stores and turn on keeps_entities alone.
  store.log.keeps_entities = true;
  store.kinds.keeps_kinds = true;
  MemorySource source{map.data(), map.size()};
  // EXPECT and not ASSERT, because googletest's ASSERT macros return without a value and so cannot
  // stand in a function that returns one. A failed scan therefore marks the test as failed and
  // still goes on to compare lines.
  EXPECT_TRUE(scan_map(read_memory_source, &source, store));
  return lines_of(store, options, game);
}

// Options that run a single rule, so that a case lists that rule's lines and no others. Without
// this a small map would trip several rules at once: a world with one monster and no start gives
// both no-start and same-skills. The other options keep their defaults, on which some expected
// texts rest, such as "fewer than 3" for coop starts.
CheckOptions only(CheckRule rule) {
  CheckOptions options;
  // A CheckRule is a bit's position in the mask, not the mask itself: the rule numbered 3 gives 1u
  // << 3, which is 8. Assigning the rule directly would turn on the wrong set.
  options.rules = 1u << rule;
  return options;
}

// The maps below start with a worldspawn at line 1 and a start at line 4.
const char kWorld[] = "{\n\"classname\" \"worldspawn\"\n}\n";                   // lines 1-3
const char kStart[] = "{\n\"classname\" \"info_player_start\"\n}\n";            // lines 4-6
// Goes inside an entity's body, after its keys. Its one face does not enclose a volume, but it is
// enough for the rules that ask whether an entity holds a brush, and how many. Each use moves
// whatever follows down by three lines.
const char kBrush[] = "{\n( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) base 0 0 0 1 1\n}\n";  // three lines
using testing::entity;

// One row of the table: a map, the rule to run on it, and the lines that must come out. A rule has
// rows that make it fire and rows that come close and must not, so a rule that grows too eager
// fails here as surely as one that goes quiet.
struct CheckCase {
  // Serves twice: the test's name is made from the row by title_name, and PrintTo shows it on
  // failure. Googletest refuses two tests of one name in a suite, so a new row needs a title of
  // its own.
  const char* title;
  CheckRule rule;  // the only rule that runs
  // Left empty, no game is asked for and choose_game decides from the store. Rows name a game
  // where its own rules or classes make the difference, as where spawnflags 12288 is a mistake in
  // Copper and deathmatch alone in progs_dump.
  std::optional<GameId> game;
  std::string map;
  std::vector<std::string> findings;
};

// Spawnflags here are sums of bits that keep an entity out: 256 of easy, 512 of normal, 1024 of
// hard, 2048 of deathmatch. So 1792 leaves deathmatch alone, 1536 leaves easy among the skills,
// and 3840 leaves nothing. In the stacked near miss 256 and 3584 share no bit and make 3840
// together, so no mode holds both items. Line lengths count the quotes and the key: "wad" with its
// quotes is 5, a space 1, the value's quotes 2, so a value of 1023 makes a line of 1031.
const CheckCase kCheckCases[] = {
    {"monsters and no start", kNoStart, {}, std::string(kWorld) + entity("\"classname\" \"monster_ogre\"\n"),
     {"m.map:1:1: error [no-start] the map has monsters but no info_player_start that spawns in single player"}},
    {"a changelevel and no start", kNoStart, {},
     std::string(kWorld) + entity("\"classname\" \"trigger_changelevel\"\n\"map\" \"e1m2\"\n" + std::string(kBrush)),
     {"m.map:1:1: error [no-start] the map has a trigger_changelevel but no info_player_start that spawns in "
      "single player"}},
    {"a start kept out of every skill", kNoStart, {},
     std::string(kWorld) + entity("\"classname\" \"info_player_start\"\n\"spawnflags\" \"1792\"\n") +
         entity("\"classname\" \"monster_ogre\"\n"),
     {"m.map:1:1: error [no-start] the map has monsters but no info_player_start that spawns in single player"}},
    {"near miss: a start kept out of easy alone", kNoStart, {},
     std::string(kWorld) + entity("\"classname\" \"info_player_start\"\n\"spawnflags\" \"256\"\n") +
         entity("\"classname\" \"monster_ogre\"\n"),
     {}},
    {"near miss: monsters and a start", kNoStart, {},
     std::string(kWorld) + kStart + entity("\"classname\" \"monster_ogre\"\n"), {}},

    {"two coop starts", kFewCoopStarts, {},
     std::string(kWorld) + kStart + entity("\"classname\" \"info_player_coop\"\n") +
         entity("\"classname\" \"info_player_coop\"\n"),
     {"m.map:7:1: warning [few-coop-starts] the map has 2 info_player_coop, fewer than 3"}},
    {"near miss: three coop starts", kFewCoopStarts, {},
     std::string(kWorld) + kStart + entity("\"classname\" \"info_player_coop\"\n") +
         entity("\"classname\" \"info_player_coop\"\n") + entity("\"classname\" \"info_player_coop\"\n"),
     {}},
    {"one deathmatch start", kFewDeathmatchStarts, {},
     std::string(kWorld) + entity("\"classname\" \"info_player_deathmatch\"\n\"origin\" \"0 0 24\"\n"),
     {"m.map:4:1: warning [few-deathmatch-starts] the map has 1 info_player_deathmatch, fewer than 4"}},
    {"near miss: no deathmatch start at all", kFewDeathmatchStarts, {}, std::string(kWorld) + kStart, {}},

    {"kept out of every mode", kInNoMode, {},
     std::string(kWorld) + entity("\"classname\" \"monster_ogre\"\n\"spawnflags\" \"3840\"\n"),
     {"m.map:4:1: warning [in-no-mode] monster_ogre spawns in no mode (spawnflags 3840)"}},
    {"Copper: both coop bits, in no mode", kInNoMode, kCopperGame,
     std::string(kWorld) + entity("\"classname\" \"item_shells\"\n\"spawnflags\" \"12288\"\n"),
     {"m.map:4:1: warning [in-no-mode] item_shells spawns in no mode (spawnflags 12288)"}},
    // Placed in deathmatch alone, where every monster of the base game
    // removes itself before it counts (ogre.qc:437-441).
    {"a monster kept to deathmatch", kInNoMode, {},
     std::string(kWorld) + entity("\"classname\" \"monster_ogre\"\n\"spawnflags\" \"1792\"\n"),
     {"m.map:4:1: warning [in-no-mode] monster_ogre is placed only in modes where its class removes itself "
      "(spawnflags 1792)"}},
    {"near miss: an item kept to deathmatch", kInNoMode, {},
     std::string(kWorld) + entity("\"classname\" \"item_shells\"\n\"spawnflags\" \"1792\"\n"), {}},
    {"near miss: a monster kept to easy", kInNoMode, {},
     std::string(kWorld) + entity("\"classname\" \"monster_ogre\"\n\"spawnflags\" \"1536\"\n"), {}},
    // A light that nothing switches removes itself in every mode
    // (misc.qc:61-65): its bits keep it nowhere that it would be.
    {"near miss: a class that always removes itself", kInNoMode, {},
     std::string(kWorld) + entity("\"classname\" \"light\"\n\"spawnflags\" \"1\"\n"), {}},

    {"one kill total in every skill", kSameSkills, {}, std::string(kWorld) + kStart + entity("\"classname\" \"monster_dog\"\n"),
     {"m.map:1:1: warning [same-skills] the kill total is 1 in easy, normal and hard alike"}},
    {"near miss: not on easy", kSameSkills, {},
     std::string(kWorld) + kStart + entity("\"classname\" \"monster_dog\"\n\"spawnflags\" \"256\"\n"), {}},
    {"near miss: no monster", kSameSkills, {}, std::string(kWorld) + kStart, {}},

    // id1: a shambler's 600 and a dog's 25 (shambler.qc:374, dog.qc:370)
    // against the start's 25 shells at 24 a shell (weapons.qc:270, 292):
    // 600 over 625 on easy and normal; on hard, without the dog, 1.00.
    {"a skill short of ammunition", kShortOfAmmo, {},
     std::string(kWorld) + kStart + entity("\"classname\" \"monster_shambler\"\n") +
         entity("\"classname\" \"monster_dog\"\n\"spawnflags\" \"1024\"\n"),
     {"m.map:1:1: warning [short-of-ammo] easy's ammunition deals 0.96 times its monsters' health, under 1.00; "
      "shells run short",
      "m.map:1:1: warning [short-of-ammo] normal's ammunition deals 0.96 times its monsters' health, under 1.00; "
      "shells run short"}},
    // A nailgun's 30 nails at 9 (items.qc:436, weapons.qc:708): 870 over 625.
    {"near miss: a nailgun to hand", kShortOfAmmo, {},
     std::string(kWorld) + kStart + entity("\"classname\" \"monster_shambler\"\n") +
         entity("\"classname\" \"monster_dog\"\n") + entity("\"classname\" \"weapon_nailgun\"\n"),
     {}},
    {"near miss: a game without the figures", kShortOfAmmo, kQuothGame,
     std::string(kWorld) + kStart + entity("\"classname\" \"monster_shambler\"\n"), {}},

    {"a target that names nothing", kMissingTarget, {},
     std::string(kWorld) + entity("\"classname\" \"func_door\"\n\"target\" \"door2\"\n"),
     {"m.map:6:1: error [missing-target] func_door targets \"door2\", which no entity's targetname is"}},
    {"a killtarget that names nothing", kMissingTarget, {},
     std::string(kWorld) + entity("\"classname\" \"trigger_once\"\n  \"killtarget\" \"gate\"\n"),
     {"m.map:6:3: error [missing-target] trigger_once targets \"gate\" by its killtarget, which no entity's "
      "targetname is"}},
    {"progs_dump: target2 is a target", kMissingTarget, kProgsDumpGame,
     std::string(kWorld) + entity("\"classname\" \"trigger_once\"\n\"target2\" \"gate\"\n"),
     {"m.map:6:1: error [missing-target] trigger_once targets \"gate\" by its target2, which no entity's "
      "targetname is"}},
    {"near miss: the base game has no target2", kMissingTarget, {},
     std::string(kWorld) + entity("\"classname\" \"trigger_once\"\n\"target2\" \"gate\"\n"), {}},
    {"near miss: progs_dump names by targetname2", kMissingTarget, kProgsDumpGame,
     std::string(kWorld) + entity("\"classname\" \"trigger_once\"\n\"target\" \"gate\"\n") +
         entity("\"classname\" \"func_door\"\n\"targetname2\" \"gate\"\n"),
     {}},

    {"a targetname nothing names", kUnusedTargetname, {},
     std::string(kWorld) + entity("\"classname\" \"func_door\"\n\"targetname\" \"d1\"\n"),
     {"m.map:6:1: warning [unused-targetname] func_door's targetname \"d1\" is named by no key of any entity"}},
    {"near miss: a target names it", kUnusedTargetname, {},
     std::string(kWorld) + entity("\"classname\" \"func_door\"\n\"targetname\" \"d1\"\n") +
         entity("\"classname\" \"trigger_once\"\n\"target\" \"d1\"\n"),
     {}},
    {"near miss: a mod's own target key names it", kUnusedTargetname, {},
     std::string(kWorld) + entity("\"classname\" \"path_corner\"\n\"targetname\" \"p1\"\n") +
         entity("\"classname\" \"path_corner\"\n\"targetback\" \"p1\"\n"),
     {}},

    // Alkaline monsters.qc:155-175: a trigger-spawned monster counts at the
    // start, and only a trigger brings it in.
    {"Alkaline: trigger-spawned with no name", kUnreachableKill, kAlkalineGame,
     std::string(kWorld) + entity("\"classname\" \"monster_army\"\n\"spawnflags\" \"64\"\n"),
     {"m.map:4:1: error [unreachable-kill] monster_army counts toward the kill total from the start, but nothing "
      "targets it: it has no targetname"}},
    // Copper monsters.qc:95-129: counted with a targetname, whether or not
    // anything targets it.
    {"Copper: trigger-spawned and never targeted", kUnreachableKill, kCopperGame,
     std::string(kWorld) + entity("\"classname\" \"monster_ogre\"\n\"spawnflags\" \"16\"\n\"targetname\" \"amb\"\n"),
     {"m.map:4:1: error [unreachable-kill] monster_ogre counts toward the kill total from the start, but nothing "
      "targets it"}},
    {"near miss: Alkaline, targeted", kUnreachableKill, kAlkalineGame,
     std::string(kWorld) + entity("\"classname\" \"monster_army\"\n\"spawnflags\" \"64\"\n\"targetname\" \"a1\"\n") +
         entity("\"classname\" \"trigger_once\"\n\"target\" \"a1\"\n"),
     {}},
    {"near miss: progs_dump removes it uncounted", kUnreachableKill, kProgsDumpGame,
     std::string(kWorld) + entity("\"classname\" \"monster_army\"\n\"spawnflags\" \"8\"\n\"targetname\" \"a1\"\n"), {}},

    // Copper's COOPONLY with NOTCOOP keeps an entity out of every mode
    // (subs.qc:128-134).
    {"Copper: coop only and not in coop", kCoopFlags, kCopperGame,
     std::string(kWorld) + entity("\"classname\" \"monster_ogre\"\n\"spawnflags\" \"12288\"\n"),
     {"m.map:4:1: warning [coop-flags] monster_ogre is marked both coop-only and not-in-coop (spawnflags 12288)"}},
    // progs_dump's not in coop with not in single player is deathmatch
    // alone (newflags.qc:119-131), no mistake.
    {"near miss: progs_dump's deathmatch only", kCoopFlags, kProgsDumpGame,
     std::string(kWorld) + entity("\"classname\" \"monster_ogre\"\n\"spawnflags\" \"12288\"\n"), {}},
    {"near miss: the base game's bits", kCoopFlags, {},
     std::string(kWorld) + entity("\"classname\" \"monster_ogre\"\n\"spawnflags\" \"12288\"\n"), {}},

    // The engine frees an entity whose class has no spawn function
    // (Quakespasm Quake/pr_edict.c, ED_LoadFromFile).
    {"a class a letter off", kUnknownClass, {},
     std::string(kWorld) + entity("\"classname\" \"monster_ogre_marksmen\"\n"),
     {"m.map:4:1: warning [unknown-class] monster_ogre_marksmen is no class of quake: the engine frees it; did you "
      "mean monster_ogre_marksman?"}},
    {"a fork's class, each entity at its line", kUnknownClass, kProgsDumpGame,
     std::string(kWorld) + entity("\"classname\" \"monster_lguard\"\n") + entity("\"classname\" \"monster_lguard\"\n"),
     {"m.map:4:1: warning [unknown-class] monster_lguard is no class of progs_dump: the engine frees it",
      "m.map:7:1: warning [unknown-class] monster_lguard is no class of progs_dump: the engine frees it"}},
    {"a Quake 2 class in the base game", kUnknownClass, kQuakeGame,
     std::string(kWorld) + entity("\"classname\" \"monster_infantry\"\n"),
     {"m.map:4:1: warning [unknown-class] monster_infantry is no class of quake: the engine frees it"}},
    // ericw-tools' qbsp folds these into the world: no game sees them.
    {"near miss: the compilers' classes", kUnknownClass, {},
     std::string(kWorld) + entity("\"classname\" \"func_detail\"\n") + entity("\"classname\" \"func_group\"\n") +
         entity("\"classname\" \"misc_external_map\"\n"),
     {}},
    {"near miss: the fork's class in a game that has it", kUnknownClass, kQuake2Game,
     std::string(kWorld) + entity("\"classname\" \"monster_infantry\"\n"), {}},

    {"no classname", kNoClassname, {}, std::string(kWorld) + entity("\"origin\" \"0 0 0\"\n"),
     {"m.map:4:1: error [no-classname] an entity with no classname"}},
    {"near miss: a classname after the other keys", kNoClassname, {},
     std::string(kWorld) + entity("\"origin\" \"0 0 0\"\n\"classname\" \"light\"\n"), {}},

    {"a door with no brush", kEmptyBrushEntity, {}, std::string(kWorld) + entity("\"classname\" \"func_door\"\n"),
     {"m.map:4:1: error [empty-brush-entity] func_door holds no brush"}},
    {"near miss: a door with a brush", kEmptyBrushEntity, {},
     std::string(kWorld) + entity("\"classname\" \"func_door\"\n" + std::string(kBrush)), {}},
    {"near miss: a point trigger and a group", kEmptyBrushEntity, {},
     std::string(kWorld) + entity("\"classname\" \"trigger_relay\"\n") +
         entity("\"classname\" \"func_group\"\n\"_tb_type\" \"_tb_group\"\n"),
     {}},

    {"a monster with a brush", kPointEntityWithBrushes, {},
     std::string(kWorld) + entity("\"classname\" \"monster_ogre\"\n" + std::string(kBrush)),
     {"m.map:4:1: error [point-entity-with-brushes] monster_ogre holds 1 brush"}},
    {"near miss: Arcane Dimensions' brush destination", kPointEntityWithBrushes, {},
     std::string(kWorld) + entity("\"classname\" \"info_teleportinstant_dest\"\n" + std::string(kBrush)), {}},

    {"a key given twice", kDuplicateKey, {},
     std::string(kWorld) + entity("\"classname\" \"light\"\n\"origin\" \"0 0 0\"\n\"origin\" \"8 0 0\"\n"),
     {"m.map:7:1: warning [duplicate-key] light gives the key \"origin\" again, after line 6; the last one wins"}},
    {"near miss: one key in two entities", kDuplicateKey, {},
     std::string(kWorld) + entity("\"classname\" \"light\"\n\"origin\" \"0 0 0\"\n") +
         entity("\"classname\" \"light\"\n\"origin\" \"0 0 0\"\n"),
     {}},

    {"an empty value and an empty key", kEmptyValue, {},
     entity("\"classname\" \"worldspawn\"\n\"message\" \"\"\n\"\" \"x\"\n"),
     {"m.map:3:1: warning [empty-value] worldspawn gives the key \"message\" an empty value",
      "m.map:4:1: warning [empty-value] worldspawn gives a key with an empty name"}},
    {"near miss: a value of a space", kEmptyValue, {}, entity("\"classname\" \"worldspawn\"\n\"message\" \" \"\n"), {}},

    // id's qbsp stops at 31 characters of a key and 1023 of a value.
    {"a key of 31 characters", kLongValue, {},
     entity("\"classname\" \"worldspawn\"\n\"" + std::string(31, 'k') + "\" \"1\"\n"),
     {"m.map:3:1: warning [long-value] worldspawn's key \"" + std::string(31, 'k') +
      "\" has 31 characters; id's qbsp takes 30"}},
    {"a value of 1023 characters, on a line longer than 254", kLongValue, {},
     entity("\"classname\" \"worldspawn\"\n\"wad\" \"" + std::string(1023, 'w') + "\"\n"),
     {"m.map:3:1: warning [long-value] worldspawn's value of \"wad\" has 1023 characters; id's qbsp takes 1022",
      "m.map:3:1: warning [long-value] the line has 1031 characters; tallymap reads 254, and cuts the rest"}},
    {"near miss: a key of 30 characters", kLongValue, {},
     entity("\"classname\" \"worldspawn\"\n\"" + std::string(30, 'k') + "\" \"" + std::string(200, 'v') + "\"\n"), {}},
    // Any line that the line read cuts, a brush's faces too, wherever a
    // quiet stretch of lines would pass over it.
    {"a brush face longer than a line", kLongValue, {},
     entity("\"classname\" \"worldspawn\"\n{\n( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) base 0 0 0 1 1\n( 0 0 0 ) ( 0 1 0 ) ( 0 0 1 ) " +
         std::string(250, 't') + " 0 0 0 1 1\n( 0 0 0 ) ( 0 0 1 ) ( 1 0 0 ) base 0 0 0 1 1\n}\n"),
     {"m.map:5:1: warning [long-value] the line has 290 characters; tallymap reads 254, and cuts the rest"}},
    {"near miss: a face of 253 characters and CR LF", kLongValue, {},
     entity("\"classname\" \"worldspawn\"\r\n{\r\n( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) " + std::string(213, 't') +
         " 0 0 0 1 1\r\n}\r\n"),
     {}},
    {"near miss: a value of 1022 characters, told for its line alone", kLongValue, {},
     entity("\"classname\" \"worldspawn\"\n\"wad\" \"" + std::string(1022, 'w') + "\"\n"),
     {"m.map:3:1: warning [long-value] the line has 1030 characters; tallymap reads 254, and cuts the rest"}},

    {"two of a kind at one origin", kStacked, {},
     std::string(kWorld) + entity("\"classname\" \"item_shells\"\n\"origin\" \"8 16 24\"\n") +
         entity("\"classname\" \"item_shells\"\n\"origin\" \"8 16 24\"\n"),
     {"m.map:8:1: warning [stacked] item_shells stands at (8 16 24) with the one of line 4, in one mode"}},
    {"near miss: one for easy, one for the rest", kStacked, {},
     std::string(kWorld) + entity("\"classname\" \"item_shells\"\n\"origin\" \"8 16 24\"\n\"spawnflags\" \"256\"\n") +
         entity("\"classname\" \"item_shells\"\n\"origin\" \"8 16 24\"\n\"spawnflags\" \"3584\"\n"),
     {}},
    // An origin is three numbers as atof reads them: TrenchBroom writes
    // them off the grid.
    {"two at one origin off the grid", kStacked, {},
     std::string(kWorld) + entity("\"classname\" \"monster_dog\"\n\"origin\" \"1069.25 448 -2360\"\n") +
         entity("\"classname\" \"monster_dog\"\n\"origin\" \"1069.25 448.0 -2360\"\n"),
     {"m.map:8:1: warning [stacked] monster_dog stands at (1069.25 448 -2360) with the one of line 4, in one mode"}},
    {"near miss: the same whole part, far apart", kStacked, {},
     std::string(kWorld) + entity("\"classname\" \"monster_dog\"\n\"origin\" \"1069.25 448 -2360\"\n") +
         entity("\"classname\" \"monster_dog\"\n\"origin\" \"1069.5 -96 512\"\n"),
     {}},
    // Quakespasm's ED_ParseEpair ends each number at the next space.
    {"near miss: two spaces end a number", kStacked, {},
     std::string(kWorld) + entity("\"classname\" \"monster_dog\"\n\"origin\" \"8  16 24\"\n") +
         entity("\"classname\" \"monster_dog\"\n\"origin\" \"8 16 24\"\n"),
     {}},
    {"near miss: two classes at one origin", kStacked, {},
     std::string(kWorld) + entity("\"classname\" \"item_shells\"\n\"origin\" \"8 16 24\"\n") +
         entity("\"classname\" \"item_spikes\"\n\"origin\" \"8 16 24\"\n"),
     {}},
};

// Googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CheckCase. Without it a failure would print the row as raw bytes.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.title; }
// Empty on purpose: it carries the row to the test through GetParam, and each test builds its own
// store inside check, so rows share no state.
class CheckTest : public ::testing::TestWithParam<CheckCase> {};

// Compares the full list, so an extra finding fails as well as a missing one, and so does a wrong
// line, column or word. For a near miss the expected list is empty.
TEST_P(CheckTest, GivesExactlyItsFindings) {
  const CheckCase& c = GetParam();
  EXPECT_EQ(check(c.map, only(c.rule), c.game), c.findings);
}

// Makes one test of each row, so that a failing row does not hide those after it and can be run
// alone by its name.
INSTANTIATE_TEST_SUITE_P(Rules, CheckTest, ::testing::ValuesIn(kCheckCases),
                         testing::title_name<::testing::TestParamInfo<CheckCase>>);

// Guards the table itself: a rule added to kAllCheckRules fails here until some row makes it fire.
// The masks must be equal, so a rule that has a firing row but is left out of kAllCheckRules fails
// too.
TEST(Checks, EveryRuleHasACase) {
  CheckRules covered = 0;
  for (const CheckCase& c : kCheckCases) {
    // Rows that expect nothing do not count, since a rule that never fired would pass them all.
    if (!c.findings.empty()) covered |= 1u << c.rule;
  }
  EXPECT_EQ(covered, kAllCheckRules);
}

// Runs one map of two coop starts under two limits, to show that the option and not a fixed number
// decides, and that the finding's text repeats the limit in use.
TEST(Checks, ThresholdsAreOptions) {
  const std::string map = std::string(kWorld) + kStart + entity("\"classname\" \"info_player_coop\"\n") +
                          entity("\"classname\" \"info_player_coop\"\n");
  CheckOptions options = only(kFewCoopStarts);
  options.min_coop = 2;
  EXPECT_EQ(check(map, options), std::vector<std::string>{});
  options.min_coop = 5;
  EXPECT_EQ(check(map, options),
            std::vector<std::string>{"m.map:7:1: warning [few-coop-starts] the map has 2 info_player_coop, fewer than 5"});
}

TEST(Checks, FindingsStandInTheOrderOfTheirPlaces) {
  // Every rule: the map-wide findings at the worldspawn come first, then
  // the entities' in the order of their lines.
  const std::string map = std::string(kWorld) + entity("\"classname\" \"func_door\"\n\"target\" \"x\"\n") +
                          entity("\"classname\" \"monster_dog\"\n");
  EXPECT_EQ(check(map, CheckOptions{}),
            (std::vector<std::string>{
                "m.map:1:1: error [no-start] the map has monsters but no info_player_start that spawns in single player",
                "m.map:1:1: warning [same-skills] the kill total is 1 in easy, normal and hard alike",
                "m.map:4:1: error [empty-brush-entity] func_door holds no brush",
                "m.map:6:1: error [missing-target] func_door targets \"x\", which no entity's targetname is"}));
}

// A finding's line and column count line feeds and bytes as an editor
// does: a CR before an LF is a byte of its line.
TEST(Checks, PlacesOnCrLfLines) {
  const std::string map = "{\r\n\"classname\" \"worldspawn\"\r\n}\r\n{\r\n\"classname\" \"func_door\"\r\n"
                          "\t\"target\" \"x\"\r\n" + std::string(kBrush) + "}\r\n";
  EXPECT_EQ(check(map, only(kMissingTarget)),
            std::vector<std::string>{
                "m.map:6:2: error [missing-target] func_door targets \"x\", which no entity's targetname is"});
}

// In a compiled map, the lines of its entity lump.
TEST(Checks, PlacesInACompiledMapsLump) {
  const std::string lump = std::string(kWorld) + entity("\"model\" \"*1\"\n\"classname\" \"func_door\"\n\"target\" \"x\"\n") +
                           entity("\"classname\" \"func_wall\"\n");
  // The same lump is wrapped in each compiled format and must give the same findings. The kind's
  // title goes with each failure, since an ASSERT ends the loop at the first kind that fails.
  for (const testing::CompiledKind& kind : testing::kCompiledKinds) {
    // A compiled map's entity lump ends with a NUL, which a literal joined as a C string would
    // lose; adding the character itself keeps it.
    const std::string file = testing::compiled_map(kind, lump + '\0');
    MemorySource source{file.data(), file.size()};
    MapFile map{read_memory_source, read_memory_source_at, &source, true, file.size()};
    MapInput input;
    // The input has to be opened before the scan reads through it, so a failure here stops the
    // test and does not scan an input that was never set up.
    ASSERT_TRUE(open_map_input(input, map)) << kind.title;
    // A new store for each kind, so that entities of the last one cannot make up for, or add to,
    // those of this one.
    TallyStore store;
    store.log.keeps_entities = true;
    ASSERT_TRUE(scan_map(read_map_input, &input, store)) << kind.title;
    // The door has its compiled brushes by number; the wall has none.
    EXPECT_EQ(lines_of(store, CheckOptions{}, std::nullopt),
              (std::vector<std::string>{
                  "m.map:7:1: error [missing-target] func_door targets \"x\", which no entity's targetname is",
                  "m.map:9:1: error [empty-brush-entity] func_wall holds no brush"}))
        << kind.title;
  }
}

// A map scanned in chunks on threads gives every finding at the place that
// one thread gives: the lines before each chunk are carried across its cut.
TEST(Checks, PlacesPastAChunksCut) {
  // The text is built so that each finding's line depends on all the lines before it: one line
  // lost or counted twice at a cut shifts every later finding.
  std::string map = kWorld;
  for (int i = 0; i < 40; ++i) {
    // No entity has a targetname, so each of the 40 doors gives one finding, told apart by its
    // number. A door takes ten lines: two braces, two keys and two brushes of three.
    map += entity("\"classname\" \"func_door\"\n\"target\" \"t" + std::to_string(i) + "\"\n" + kBrush + kBrush);
  }
  // The one-thread scan is the measure for the chunked ones below.
  const std::vector<std::string> expected = check(map, only(kMissingTarget));
  // Ensures that the comparison is not between two empty lists, and has to stop the test, as
  // back() on an empty vector is undefined.
  ASSERT_EQ(expected.size(), 40u);
  EXPECT_EQ(expected.back(), "m.map:396:1: error [missing-target] func_door targets \"t39\", which no entity's "
                             "targetname is");
  // A door is about 140 bytes of text, so chunks of 7 and 64 are smaller than one entity and
  // chunks of 300 hold about two.
  for (std::uint64_t bytes : {7, 64, 300}) {
    TallyStore store;
    store.log.keeps_entities = true;
    MemorySource source{map.data(), map.size()};
    MapFile file{read_memory_source, read_memory_source_at, &source, true, map.size()};
    // Four jobs, with cuts only where an entity opens. The store is folded together by the time
    // this returns, so lines_of can work on it just as after a scan on one thread.
    ASSERT_TRUE(scan_map_in_chunks(file, map.size(), 4, store, ChunkPlan{bytes, true}));
    // The whole list is compared, so the fold must keep the findings' order as well as their
    // lines. EXPECT lets the other chunk sizes run after a mismatch, and the size is printed to
    // tell them apart.
    EXPECT_EQ(lines_of(store, only(kMissingTarget), std::nullopt), expected) << bytes;
  }
}

}  // namespace
}  // namespace tallymap
