// The games' rules, each against counts worked out by hand from the code
// that the rules table cites: which modes a map's entities spawn in, the
// kill total the game shows, the secret total, and which game a map's
// worldspawn names.
#include "rules/game_rules.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "read/map_stream_internal.h"
#include "rules/game_counts.h"
#include "scan/map_scanner.h"
#include "support/cases.h"
#include "support/scan_text.h"

namespace tallymap {
namespace {

using Nine = std::array<std::int64_t, kGameModeCount>;

// The modes, for the rows below: easy, normal, hard, nightmare, the same
// four in coop, and deathmatch.
constexpr Nine kEverywhere = {1, 1, 1, 1, 1, 1, 1, 1, 1};
constexpr Nine kNoDeathmatch = {1, 1, 1, 1, 1, 1, 1, 1, 0};
constexpr Nine kNowhere = {0, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr Nine kSinglePlayer = {1, 1, 1, 1, 0, 0, 0, 0, 0};
constexpr Nine kCoop = {0, 0, 0, 0, 1, 1, 1, 1, 0};

std::string entity(const std::string& keys) { return "{\n" + keys + "}\n"; }
std::string with_class(const std::string& classname, const std::string& keys = "") {
  return entity("\"classname\" \"" + classname + "\"\n" + keys);
}
std::string flags(int spawnflags) { return "\"spawnflags\" \"" + std::to_string(spawnflags) + "\"\n"; }

Nine nine(const ModeCounts& counts) {
  Nine out{};
  for (int m = 0; m < kGameModeCount; ++m) out[static_cast<std::size_t>(m)] = counts.counts[m];
  return out;
}

TallyStore count(const std::string& map, GameId game) {
  TallyStore store;
  store.counts_classes = true;
  MemorySource source{map.data(), map.size()};
  EXPECT_TRUE(scan_map(read_memory_source, &source, store));
  count_for_game(store, choose_game(store, game));
  return store;
}

struct KillCase {
  const char* title;
  GameId game;
  std::string map;  // besides the worldspawn
  Nine kills;
};

const KillCase kKillCases[] = {
    // The base game, Quake-Tools qcc/v101qc: monsters leave deathmatch
    // (zombie.qc:490), a fish counts in swimmonster_start and again in
    // swimmonster_start_go (monsters.qc:212, 251), a crucified zombie never
    // reaches walkmonster_start (zombie.qc:526-532).
    {"an ogre", kQuakeGame, with_class("monster_ogre"), kNoDeathmatch},
    {"a fish counts twice", kQuakeGame, with_class("monster_fish"), {2, 2, 2, 2, 2, 2, 2, 2, 0}},
    {"a crucified zombie is scenery", kQuakeGame, with_class("monster_zombie", flags(1)), kNowhere},
    {"a zombie that is not crucified", kQuakeGame, with_class("monster_zombie", flags(2)), kNoDeathmatch},
    {"a mod's corpse is no monster", kQuakeGame, with_class("monster_dead_army"), kNowhere},
    {"the engine's bits, hard for nightmare too", kQuakeGame, with_class("monster_ogre", flags(256 + 1024)),
     {0, 1, 0, 0, 0, 1, 0, 0, 0}},
    {"bits of other games mean nothing", kQuakeGame, with_class("monster_ogre", flags(4096 + 8192)), kNoDeathmatch},
    // The rerelease: the fish once (quakec/monsters.qc:213-265).
    {"the rerelease's fish", kRereleaseGame, with_class("monster_fish"), kNoDeathmatch},
    // progs_dump 3, qc/newflags.qc:117-153.
    {"progs_dump: not in coop", kProgsDumpGame, with_class("monster_ogre", flags(4096)), kSinglePlayer},
    {"progs_dump: not in single player", kProgsDumpGame, with_class("monster_ogre", flags(8192)), kCoop},
    {"progs_dump: not on hard only", kProgsDumpGame, with_class("monster_ogre", flags(32768)),
     {1, 1, 0, 1, 1, 1, 0, 1, 0}},
    {"progs_dump: not on nightmare only", kProgsDumpGame, with_class("monster_ogre", flags(65536)),
     {1, 1, 1, 0, 1, 1, 1, 0, 0}},
    {"progs_dump: the fish once", kProgsDumpGame, with_class("monster_fish"), kNoDeathmatch},
    // qc/monsters.qc:78-106: a trigger-spawned monster that nothing targets
    // is removed uncounted; one that is targeted counts where its targeter
    // spawns.
    {"progs_dump: trigger-spawned, untargeted", kProgsDumpGame,
     with_class("monster_ogre", flags(8) + "\"targetname\" \"gate\"\n"), kNowhere},
    {"progs_dump: trigger-spawned and targeted", kProgsDumpGame,
     with_class("monster_ogre", flags(8) + "\"targetname\" \"gate\"\n") +
         with_class("trigger_once", "\"target\" \"gate\"\n"),
     kNoDeathmatch},
    {"progs_dump: targeted by its second name, from a pain_target", kProgsDumpGame,
     with_class("monster_ogre", flags(8) + "\"targetname2\" \"gate\"\n") +
         with_class("monster_army", "\"pain_target\" \"gate\"\n"),
     {2, 2, 2, 2, 2, 2, 2, 2, 0}},
    {"progs_dump: targeted only from coop", kProgsDumpGame,
     with_class("monster_ogre", flags(8) + "\"targetname\" \"gate\"\n") +
         with_class("trigger_once", flags(8192) + "\"target\" \"gate\"\n"),
     kCoop},
    {"progs_dump: a killtarget reaches no monster", kProgsDumpGame,
     with_class("monster_ogre", flags(8) + "\"targetname\" \"gate\"\n") +
         with_class("trigger_once", "\"killtarget\" \"gate\"\n"),
     kNowhere},
    {"the base game counts a trigger-spawned monster anyway", kQuakeGame,
     with_class("monster_ogre", flags(8) + "\"targetname\" \"gate\"\n"), kNoDeathmatch},
    // Copper, subs.qc:117-137.
    {"Copper: 4096 is coop only", kCopperGame, with_class("monster_ogre", flags(4096)), kCoop},
    {"Copper: 8192 is not in coop", kCopperGame, with_class("monster_ogre", flags(8192)), kSinglePlayer},
    {"Copper: both bits, nowhere", kCopperGame, with_class("monster_ogre", flags(4096 + 8192)), kNowhere},
    // Copper, monsters.qc:95-160: a trigger-spawned monster (16) needs a
    // targetname, and adds its count at the start.
    {"Copper: trigger-spawned without a targetname", kCopperGame, with_class("monster_ogre", flags(16)), kNowhere},
    {"Copper: only targetname names it", kCopperGame,
     with_class("monster_ogre", flags(16) + "\"targetname2\" \"gate\"\n"), kNowhere},
    {"Copper: trigger-spawned with a targetname", kCopperGame,
     with_class("monster_ogre", flags(16) + "\"targetname\" \"gate\"\n"), kNoDeathmatch},
    {"Copper: a count of 3 spawns three", kCopperGame,
     with_class("monster_ogre", flags(16) + "\"targetname\" \"gate\"\n\"count\" \"3\"\n"),
     {3, 3, 3, 3, 3, 3, 3, 3, 0}},
    {"Copper: a count of -1 counts as they spawn", kCopperGame,
     with_class("monster_ogre", flags(16) + "\"targetname\" \"gate\"\n\"count\" \"-1\"\n"), kNowhere},
    {"Copper: a count of -4 is one a player in coop", kCopperGame,
     with_class("monster_ogre", flags(16) + "\"targetname\" \"gate\"\n\"count\" \"-4\"\n"), kSinglePlayer},
    {"Copper: a count without bit 16 means nothing", kCopperGame, with_class("monster_ogre", "\"count\" \"3\"\n"),
     kNoDeathmatch},
    {"the base game counts bit 16 without a name", kQuakeGame, with_class("monster_ogre", flags(16)), kNoDeathmatch},
    // Quoth 2, Quoth2.fgd: quothflags ORed into the spawnflags.
    {"Quoth: quothflags not in coop", kQuothGame, with_class("monster_ogre", "\"quothflags\" \"4096\"\n"),
     kSinglePlayer},
    {"Quoth: quothflags only in coop", kQuothGame, with_class("monster_ogre", "\"quothflags\" \"8192\"\n"), kCoop},
    {"Quoth: the spawnflags' own bit", kQuothGame, with_class("monster_ogre", flags(8192)), kCoop},
    // Alkaline, subs.qc:6-28 and monsters.qc:155-197.
    {"Alkaline: not in coop", kAlkalineGame, with_class("monster_ogre", flags(4096)), kSinglePlayer},
    {"Alkaline: only in coop", kAlkalineGame, with_class("monster_ogre", flags(8192)), kCoop},
    {"Alkaline: trigger-spawned counts at the start", kAlkalineGame, with_class("monster_ogre", flags(64)),
     kNoDeathmatch},
    {"Alkaline: trigger-spawned, counted on spawn", kAlkalineGame, with_class("monster_ogre", flags(64 + 32768)),
     kNowhere},
    // A spawner never starts as a monster (monsters/dog.qc:402-408): it
    // counts its totalspawncount unless it counts on spawn (monsters.qc:
    // 505-509).
    {"Alkaline: a spawner without a total", kAlkalineGame, with_class("monster_ogre", flags(262144)), kNowhere},
    {"Alkaline: a spawner of five", kAlkalineGame,
     with_class("monster_ogre", flags(262144) + "\"totalspawncount\" \"5\"\n"), {5, 5, 5, 5, 5, 5, 5, 5, 0}},
    {"Alkaline: a spawner of five, counted as they spawn", kAlkalineGame,
     with_class("monster_ogre", flags(262144 + 32768) + "\"totalspawncount\" \"5\"\n"), kNowhere},
    {"Alkaline: the turret is no kill", kAlkalineGame, with_class("monster_turret"), kNowhere},
    {"Alkaline: a pacifist", kAlkalineGame, with_class("misc_scientist"), kNowhere},
    {"Alkaline: a pacifist counted on spawn", kAlkalineGame, with_class("misc_scientist", flags(32768)),
     kNoDeathmatch},
    // Arcane Dimensions, subs_soc.qc:503-550 and monsters.qc:1103-1177.
    {"AD: nightmare only", kArcaneDimensionsGame, with_class("monster_ogre", "\"nightmare\" \"1\"\n"),
     {0, 0, 0, 1, 0, 0, 0, 1, 0}},
    {"AD: coop only", kArcaneDimensionsGame, with_class("monster_ogre", "\"cooponly\" \"1\"\n"), kCoop},
    {"AD: not in coop", kArcaneDimensionsGame, with_class("monster_ogre", "\"cooponly\" \"-1\"\n"), kSinglePlayer},
    {"AD: nomonstercount", kArcaneDimensionsGame, with_class("monster_ogre", "\"nomonstercount\" \"1\"\n"), kNowhere},
    // monster_start leaves it out, but monster_spawn, which a monster that
    // is no delayed spawn runs at load, counts it (monsters.qc:752-758).
    {"AD: delaymonstercount", kArcaneDimensionsGame, with_class("monster_ogre", "\"delaymonstercount\" \"1\"\n"),
     kNoDeathmatch},
    {"AD: a crucified zombie", kArcaneDimensionsGame, with_class("monster_zombie", flags(1)), kNowhere},
    {"AD: a boss's wave target is no monster", kArcaneDimensionsGame, with_class("monster_eidolon_wavetrig"), kNowhere},
    {"AD: a delayed spawn without a targetname", kArcaneDimensionsGame, with_class("monster_ogre", flags(64)),
     kNowhere},
    {"AD: a delayed spawn with a targetname", kArcaneDimensionsGame,
     with_class("monster_ogre", flags(64) + "\"targetname\" \"gate\"\n"), kNoDeathmatch},
    {"AD: the keys mean nothing to the base game", kQuakeGame,
     with_class("monster_ogre", "\"nightmare\" \"1\"\n\"nomonstercount\" \"1\"\n"), kNoDeathmatch},
    // MG1, quakec_mg1/defs.qc:831-835 and monsters.qc:235-263.
    {"MG1: coop only", kMg1Game, with_class("monster_ogre", flags(32768)), kCoop},
    {"MG1: not in coop", kMg1Game, with_class("monster_ogre", flags(131072)), kSinglePlayer},
    {"MG1: the fish once", kMg1Game, with_class("monster_fish"), kNoDeathmatch},
};

void PrintTo(const KillCase& c, std::ostream* os) { *os << c.title; }
class KillTest : public ::testing::TestWithParam<KillCase> {};

TEST_P(KillTest, CountsAsTheGamesCodeDoes) {
  const KillCase& c = GetParam();
  TallyStore store = count(with_class("worldspawn") + c.map, c.game);
  EXPECT_EQ(nine(store.game.kills), c.kills);
}

INSTANTIATE_TEST_SUITE_P(Kills, KillTest, ::testing::ValuesIn(kKillCases),
                         testing::title_name<::testing::TestParamInfo<KillCase>>);

// Where a class's entities are placed: what `classes` and the report's rows
// count, whatever the class's own code makes of them.
struct PlacedCase {
  const char* title;
  GameId game;
  std::string entity;
  const char* classname;
  Nine placed;
};

const PlacedCase kPlacedCases[] = {
    {"a crucified zombie is placed, though no kill", kQuakeGame, with_class("monster_zombie", flags(1)),
     "monster_zombie", kEverywhere},
    {"progs_dump inhibits every class", kProgsDumpGame, with_class("info_player_start", flags(4096)),
     "info_player_start", {1, 1, 1, 1, 0, 0, 0, 0, 1}},
    {"MG1 leaves a start alone", kMg1Game, with_class("info_player_start", flags(32768)), "info_player_start",
     kEverywhere},
    // 16384 not in coop, and 4096 not on hard, by the skill
    // (subs.qc:7-16, triggers.qc:313-320).
    {"Alkaline's relay keeps bits of its own", kAlkalineGame, with_class("trigger_relay", flags(16384 + 4096)),
     "trigger_relay", {1, 1, 0, 1, 0, 0, 0, 0, 1}},
    {"AD's nightmare key in deathmatch", kArcaneDimensionsGame, with_class("item_shells", "\"nightmare\" \"1\"\n"),
     "item_shells", {0, 0, 0, 1, 0, 0, 0, 1, 0}},
};

void PrintTo(const PlacedCase& c, std::ostream* os) { *os << c.title; }
class PlacedTest : public ::testing::TestWithParam<PlacedCase> {};

TEST_P(PlacedTest, PlacesAsTheGamesCodeDoes) {
  const PlacedCase& c = GetParam();
  TallyStore store = count(with_class("worldspawn") + c.entity, c.game);
  ASSERT_EQ(store.game.classes.count(c.classname), 1u);
  EXPECT_EQ(nine(store.game.classes.at(c.classname)), c.placed);
}

INSTANTIATE_TEST_SUITE_P(Placed, PlacedTest, ::testing::ValuesIn(kPlacedCases),
                         testing::title_name<::testing::TestParamInfo<PlacedCase>>);

TEST(GameRules, TheReportsColumnsFollowTheGame) {
  // Copper's coop-only nailgun is in no single-player skill and not in
  // deathmatch; the base game counts it in all four columns.
  const std::string map = with_class("worldspawn") + with_class("weapon_nailgun", flags(4096)) +
                          with_class("weapon_nailgun", flags(8192));
  const std::int32_t copper[kPlayModeCount] = {1, 1, 1, 1};
  const std::int32_t quake[kPlayModeCount] = {2, 2, 2, 2};
  TallyStore as_copper = count(map, kCopperGame), as_quake = count(map, kQuakeGame);
  for (int c = 0; c < kPlayModeCount; ++c) {
    EXPECT_EQ(tally_table(as_copper, kWeapon).rows[kNailgun].counts[c], copper[c]) << c;
    EXPECT_EQ(tally_table(as_quake, kWeapon).rows[kNailgun].counts[c], quake[c]) << c;
  }
}

// The secret total at the start: each game's trigger_secret (Quake-Tools
// qcc/v101qc/triggers.qc:214-216, progs_dump qc/triggers.qc:238-243), and
// Copper's three classes (triggers.qc:12, 614-622, 670-749).
struct SecretCase {
  const char* title;
  GameId game;
  std::string map;  // besides the worldspawn
  Nine secrets;
};

const SecretCase kSecretCases[] = {
    {"the base game counts a secret in deathmatch too", kQuakeGame, with_class("trigger_secret"), kEverywhere},
    {"the base game's secret with Copper's super bit", kQuakeGame, with_class("trigger_secret", flags(2)),
     kEverywhere},
    {"the base game has no target_secret", kQuakeGame, with_class("target_secret"), kNowhere},
    {"progs_dump: where they are placed", kProgsDumpGame,
     with_class("trigger_secret", flags(2048)) + with_class("trigger_secret", flags(8192)),
     {1, 1, 1, 1, 2, 2, 2, 2, 1}},
    {"Copper: no secret in deathmatch", kCopperGame, with_class("trigger_secret"), kNoDeathmatch},
    {"Copper: target_secret", kCopperGame, with_class("target_secret"), kNoDeathmatch},
    {"Copper: trigger_secret_box", kCopperGame, with_class("trigger_secret_box"), kNoDeathmatch},
    {"Copper: a super secret counts once found", kCopperGame, with_class("trigger_secret", flags(2)), kNowhere},
    {"Copper: coop only", kCopperGame, with_class("target_secret", flags(4096)), kCoop},
};

void PrintTo(const SecretCase& c, std::ostream* os) { *os << c.title; }
class SecretTest : public ::testing::TestWithParam<SecretCase> {};

TEST_P(SecretTest, CountsAsTheGamesCodeDoes) {
  const SecretCase& c = GetParam();
  TallyStore store = count(with_class("worldspawn") + c.map, c.game);
  EXPECT_EQ(nine(store.game.secrets), c.secrets);
}

INSTANTIATE_TEST_SUITE_P(Secrets, SecretTest, ::testing::ValuesIn(kSecretCases),
                         testing::title_name<::testing::TestParamInfo<SecretCase>>);

// Which game a worldspawn's TrenchBroom keys name.
struct DetectionCase {
  const char* title;
  const char* tb_mod;
  const char* tb_def;
  GameId game;
  GameSource from;
};

const DetectionCase kDetectionCases[] = {
    {"pd_300", "pd_300", "", kProgsDumpGame, GameSource::kTbMod},
    {"pd_200", "pd_200", "", kProgsDumpGame, GameSource::kTbMod},
    {"progs_dump", "progs_dump", "", kProgsDumpGame, GameSource::kTbMod},
    {"copper", "copper", "", kCopperGame, GameSource::kTbMod},
    {"copper1_35", "copper1_35", "", kCopperGame, GameSource::kTbMod},
    {"alkaline", "alkaline", "", kAlkalineGame, GameSource::kTbMod},
    {"alkdevkit", "alkdevkit-1.2.4", "", kAlkalineGame, GameSource::kTbMod},
    {"ad", "ad", "", kArcaneDimensionsGame, GameSource::kTbMod},
    {"AD in capitals", "AD", "", kArcaneDimensionsGame, GameSource::kTbMod},
    {"a folder that only begins with ad", "adventure", "", kQuakeGame, GameSource::kDefault},
    {"quoth", "quoth", "", kQuothGame, GameSource::kTbMod},
    {"mg1", "mg1", "", kMg1Game, GameSource::kTbMod},
    {"the first listed mod decides", "copper;pd_300", "", kCopperGame, GameSource::kTbMod},
    {"a jam folder first, then a mod", "jam;copper", "", kQuakeGame, GameSource::kDefault},
    {"a jam folder with Copper's definitions", "mpj2", "external:I:/Quake/mpj2/copper.fgd", kCopperGame,
     GameSource::kTbDef},
    {"a jam folder with progs_dump's definitions", "dogjam", "external:C:\\Quake\\pd\\pd_300.fgd", kProgsDumpGame,
     GameSource::kTbDef},
    {"Quake's own definitions", "", "builtin:Quake.fgd", kQuakeGame, GameSource::kDefault},
    {"Quoth's definitions", "", "builtin:Quoth2.fgd", kQuothGame, GameSource::kTbDef},
    {"Alkaline's definitions", "", "external:/maps/alkaline_v1.2.fgd", kAlkalineGame, GameSource::kTbDef},
    {"AD's definitions", "", "external:ad_v1_80p1.fgd", kArcaneDimensionsGame, GameSource::kTbDef},
    {"no key at all", "", "", kQuakeGame, GameSource::kDefault},
};

void PrintTo(const DetectionCase& c, std::ostream* os) { *os << c.title; }
class DetectionTest : public ::testing::TestWithParam<DetectionCase> {};

TEST_P(DetectionTest, TellsTheGameByTheWorldspawnsKeys) {
  const DetectionCase& c = GetParam();
  std::string keys;
  if (*c.tb_mod != '\0') keys += "\"_tb_mod\" \"" + std::string(c.tb_mod) + "\"\n";
  if (*c.tb_def != '\0') keys += "\"_tb_def\" \"" + std::string(c.tb_def) + "\"\n";
  TallyStore store = count(with_class("worldspawn", keys), kQuakeGame);
  GameChoice choice = choose_game(store, std::nullopt);
  EXPECT_EQ(choice.game, c.game);
  EXPECT_EQ(choice.from, c.from);
  EXPECT_EQ(choose_game(store, kMg1Game).game, kMg1Game) << "--game over both";
  EXPECT_EQ(choose_game(store, kMg1Game).from, GameSource::kOption);
}

INSTANTIATE_TEST_SUITE_P(Detection, DetectionTest, ::testing::ValuesIn(kDetectionCases),
                         testing::title_name<::testing::TestParamInfo<DetectionCase>>);

TEST(GameRules, OnlyTheWorldspawnsKeysTellTheGame) {
  TallyStore store = count(with_class("worldspawn") + with_class("info_null", "\"_tb_mod\" \"copper\"\n"), kQuakeGame);
  EXPECT_EQ(choose_game(store, std::nullopt).game, kQuakeGame);
}

}  // namespace
}  // namespace tallymap
