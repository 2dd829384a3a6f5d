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
#include "tally/tally_store.h"
#include "scan/map_scanner.h"
#include "support/cases.h"
#include "support/scan_text.h"
#include "support/small_maps.h"

namespace tallymap {
namespace {

using Nine = std::array<std::int64_t, kPlayModeCount>;

// The modes, for the rows below: easy, normal, hard, nightmare, the same
// four in coop, and deathmatch.
constexpr Nine kEverywhere = {1, 1, 1, 1, 1, 1, 1, 1, 1};
// The last place, index 8, is deathmatch. This is the usual answer for a monster without mode
// bits: one kill in each of the other eight modes, and none in deathmatch although no bit keeps it
// out.
constexpr Nine kNoDeathmatch = {1, 1, 1, 1, 1, 1, 1, 1, 0};
// Says that nothing is counted, not that the entity is missing: a crucified zombie has these kills
// in KillTest and kEverywhere as its places in PlacedTest.
constexpr Nine kNowhere = {0, 0, 0, 0, 0, 0, 0, 0, 0};
// Deathmatch is 0 here as well, which fits kills, as they leave it out anyway. A class that stays
// in deathmatch under a not-in-coop bit has to be written out as {1, 1, 1, 1, 0, 0, 0, 0, 1}, as
// the placed rows do.
constexpr Nine kSinglePlayer = {1, 1, 1, 1, 0, 0, 0, 0, 0};
constexpr Nine kCoop = {0, 0, 0, 0, 1, 1, 1, 1, 0};

using testing::entity;
using testing::with_class;
std::string flags(int spawnflags) { return "\"spawnflags\" \"" + std::to_string(spawnflags) + "\"\n"; }

Nine nine(const ModeCounts& counts) {
  Nine out{};
  for (int m = 0; m < kPlayModeCount; ++m) out[static_cast<std::size_t>(m)] = counts.counts[m];
  return out;
}

TallyStore count(const std::string& map, GameId game) {
  TallyStore store;
  store.kinds.keeps_kinds = true;
  MemorySource source{map.data(), map.size()};
  EXPECT_TRUE(scan_map(read_memory_source, &source, store));
  count_for_game(store, choose_game(store, game));
  return store;
}

// One map and the kills expected from all its entities together: the trigger-spawned ogre that a
// monster_army targets expects 2, one for each monster.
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

    // Each class to where it counts. The base game, Quake-Tools
    // qcc/v101qc: Chthon and Shub count themselves at their spawn
    // (boss.qc:300, oldone.qc:291), the vore in a think at load
    // (shalrath.qc:254-255); a class with no spawn function is freed by the
    // engine, and monster_use is a function but no monster
    // (monsters.qc:39-57).
    {"Chthon counts at his spawn", kQuakeGame, with_class("monster_boss"), kNoDeathmatch},
    {"Shub counts at her spawn", kQuakeGame, with_class("monster_oldone"), kNoDeathmatch},
    {"the vore counts in a think at load", kQuakeGame, with_class("monster_shalrath"), kNoDeathmatch},
    {"a Quake 2 monster is no class of the base game", kQuakeGame,
     with_class("monster_infantry") + with_class("monster_soldier"), kNowhere},
    {"a monster_ function that is no monster", kQuakeGame, with_class("monster_use"), kNowhere},
    // progs_dump 3, qc/: SPAWN_DEAD_CRUCIFIED (zombie.qc:57, 858-862); a
    // sleeping zombie (16) is taken off again unless targeted
    // (zombie.qc:668-687); the bosses ignore bit 8 (boss.qc:309,
    // oldone2.qc:366); a turret flag on a class that has none is an
    // objerror after the count (dog.qc:431-432), and with 8 the freed
    // monster never runs its check (monsters.qc:128-129); so is an
    // enforcer's style of 6 (enforcer.qc:921-922); monster_lguard is a
    // fork's class.
    {"progs_dump: the second crucified zombie", kProgsDumpGame, with_class("monster_zombie", flags(4)), kNowhere},
    {"progs_dump: a sleeping zombie nothing targets", kProgsDumpGame,
     with_class("monster_zombie", flags(16) + "\"targetname\" \"z\"\n"), kNowhere},
    {"progs_dump: a sleeping zombie targeted", kProgsDumpGame,
     with_class("monster_zombie", flags(16) + "\"targetname\" \"z\"\n") + with_class("trigger_relay", "\"target\" \"z\"\n"),
     kNoDeathmatch},
    {"progs_dump: Chthon trigger-spawned and untargeted", kProgsDumpGame,
     with_class("monster_boss", flags(8) + "\"targetname\" \"b\"\n"), kNoDeathmatch},
    {"progs_dump: the second Shub without a name", kProgsDumpGame, with_class("monster_oldone2", flags(8)),
     kNoDeathmatch},
    {"progs_dump: a dog that may not be a turret", kProgsDumpGame, with_class("monster_dog", flags(262144)),
     kNoDeathmatch},
    {"progs_dump: the same, trigger-spawned and targeted", kProgsDumpGame,
     with_class("monster_dog", flags(262144 + 8) + "\"targetname\" \"d\"\n") +
         with_class("trigger_relay", "\"target\" \"d\"\n"),
     kNowhere},
    {"progs_dump: an army may be a turret", kProgsDumpGame,
     with_class("monster_army", flags(262144 + 8) + "\"targetname\" \"d\"\n") +
         with_class("trigger_relay", "\"target\" \"d\"\n"),
     kNoDeathmatch},
    {"progs_dump: an enforcer of style 6", kProgsDumpGame, with_class("monster_enforcer", "\"style\" \"6\"\n"),
     kNoDeathmatch},
    {"progs_dump: an enforcer of style 5", kProgsDumpGame,
     with_class("monster_enforcer", flags(8) + "\"style\" \"5\"\n\"targetname\" \"e\"\n") +
         with_class("trigger_relay", "\"target\" \"e\"\n"),
     kNoDeathmatch},
    {"progs_dump: a fork's monster_lguard", kProgsDumpGame, with_class("monster_lguard"), kNowhere},
    {"progs_dump: monster_spawn is a tarbaby", kProgsDumpGame, with_class("monster_spawn"), kNoDeathmatch},
    {"progs_dump: a spawner counts as it spawns", kProgsDumpGame, with_class("func_monster_spawner"), kNowhere},
    // target_autosave removes itself in deathmatch and coop (misc.qc:
    // 1672-1678): a monster it alone targets is counted in single player.
    {"progs_dump: targeted by what leaves coop", kProgsDumpGame,
     with_class("monster_army", flags(8) + "\"targetname\" \"a\"\n") + with_class("target_autosave", "\"target\" \"a\"\n"),
     kSinglePlayer},
    // Copper: SPAWN_CRUCIFIED is 32768 (constants.qc:116, m_zombie.qc:
    // 634-644, 760-766); Chthon and Shub count themselves, whatever 16,
    // count and targetname say (m_boss.qc:416, m_oldone.qc:475); a count
    // below -1 is added as it stands (monsters.qc:128).
    {"Copper: crucified by 32768", kCopperGame, with_class("monster_zombie", flags(32768)), kNowhere},
    {"Copper: Chthon trigger-spawned without a name", kCopperGame, with_class("monster_boss", flags(16)),
     kNoDeathmatch},
    {"Copper: Shub with a count of 5", kCopperGame,
     with_class("monster_oldone", flags(16) + "\"targetname\" \"s\"\n\"count\" \"5\"\n"), kNoDeathmatch},
    {"Copper: a count of -2 takes two off", kCopperGame,
     with_class("monster_ogre", flags(16) + "\"targetname\" \"a\"\n\"count\" \"-2\"\n"),
     {-2, -2, -2, -2, -2, -2, -2, -2, 0}},
    // Alkaline: the grenade probe never calls SUB_InitEntity
    // (monster_probe.qc:700-737); Chthon and Shub count themselves
    // (boss.qc:412, oldone.qc:285); a rolling or sleeping floyd counts in a
    // think at load (floyd.qc:478-506); the scientist has no spawner branch
    // (monsters.qc:177-198).
    {"Alkaline: the grenade probe in coop", kAlkalineGame, with_class("monster_grenadeprobe", flags(4096)),
     kNoDeathmatch},
    {"Alkaline: Chthon trigger-spawned, counted on spawn", kAlkalineGame,
     with_class("monster_boss", flags(64 + 32768) + "\"targetname\" \"a\"\n"), kNoDeathmatch},
    {"Alkaline: Shub as a spawner", kAlkalineGame,
     with_class("monster_oldone", flags(262144) + "\"totalspawncount\" \"5\"\n"), kNoDeathmatch},
    {"Alkaline: a rolling floyd, counted on spawn", kAlkalineGame,
     with_class("monster_floyd", flags(2 + 64 + 32768) + "\"targetname\" \"a\"\n"), kNoDeathmatch},
    {"Alkaline: a floyd, counted on spawn", kAlkalineGame,
     with_class("monster_floyd", flags(64 + 32768) + "\"targetname\" \"a\"\n"), kNowhere},
    {"Alkaline: a rolling floyd spawner", kAlkalineGame,
     with_class("monster_floyd", flags(262144 + 2) + "\"totalspawncount\" \"3\"\n"), {3, 3, 3, 3, 3, 3, 3, 3, 0}},
    {"Alkaline: a scientist as a spawner", kAlkalineGame,
     with_class("misc_scientist", flags(262144 + 32768) + "\"totalspawncount\" \"5\"\n"), kNoDeathmatch},
    {"Alkaline: the lieutenant", kAlkalineGame, with_class("monster_super_enforcer"), kNoDeathmatch},
    // Arcane Dimensions: monster_spawn counts a delaymonstercount other
    // than 0 once more (monsters.qc:752-758, 1168-1177); the minions that
    // precache their kind never reach monster_start (mon_lostsoul.qc:
    // 551-558); monster_pyro tests no key (mon_pyro.qc:337-339);
    // monster_justice calls no monster_checkspawn (mon_bossjudicator.qc:
    // 2223-2352); monster_mummy is never crucified (mon_zombie.qc:741-751);
    // the bosses count by their own rules (mon_bossidchthon.qc:416,
    // mon_bosseidolon.qc:1092-1098, mon_bossxxchthon.qc:599-614).
    {"AD: a delaymonstercount of -1 counts twice", kArcaneDimensionsGame,
     with_class("monster_ogre", "\"delaymonstercount\" \"-1\"\n"), {2, 2, 2, 2, 2, 2, 2, 2, 0}},
    {"AD: nomonstercount and delaymonstercount", kArcaneDimensionsGame,
     with_class("monster_ogre", "\"nomonstercount\" \"1\"\n\"delaymonstercount\" \"1\"\n"), kNoDeathmatch},
    {"AD: a delayed spawn's delaymonstercount waits", kArcaneDimensionsGame,
     with_class("monster_ogre", flags(64) + "\"targetname\" \"m\"\n\"delaymonstercount\" \"1\"\n"), kNowhere},
    {"AD: a minion placed alone", kArcaneDimensionsGame, with_class("monster_skullwizminion"), kNowhere},
    {"AD: the pyro keeps no key", kArcaneDimensionsGame, with_class("monster_pyro", "\"nightmare\" \"1\"\n"),
     kNoDeathmatch},
    {"AD: justice stays in deathmatch", kArcaneDimensionsGame, with_class("monster_justice"), kEverywhere},
    {"AD: the baron keeps no key", kArcaneDimensionsGame, with_class("monster_baron", "\"nightmare\" \"1\"\n"),
     kEverywhere},
    {"AD: justice delayed without a name", kArcaneDimensionsGame, with_class("monster_justice", flags(64)), kNowhere},
    {"AD: a mummy is never crucified", kArcaneDimensionsGame, with_class("monster_mummy", flags(1)), kNoDeathmatch},
    {"AD: a ghost death knight", kArcaneDimensionsGame, with_class("monster_dknight", flags(4096)), kNowhere},
    {"AD: a good Santa", kArcaneDimensionsGame, with_class("monster_xmas_santa", flags(2)), kNowhere},
    {"AD: a point knight without a target", kArcaneDimensionsGame, with_class("monster_hell_pointknight"), kNowhere},
    {"AD: a point knight with one", kArcaneDimensionsGame, with_class("monster_hell_pointknight", "\"target\" \"p\"\n"),
     kNoDeathmatch},
    {"AD: id's Chthon ignores nomonstercount", kArcaneDimensionsGame,
     with_class("monster_boss", "\"nomonstercount\" \"1\"\n"), kNoDeathmatch},
    {"AD: the eidolon needs a name", kArcaneDimensionsGame, with_class("monster_eidolon"), kNowhere},
    {"AD: the eidolon named ignores nomonstercount", kArcaneDimensionsGame,
     with_class("monster_eidolon", "\"targetname\" \"e\"\n\"nomonstercount\" \"1\"\n"), kNoDeathmatch},
    {"AD: the new Chthon needs a name", kArcaneDimensionsGame, with_class("monster_chthon"), kNowhere},
    {"AD: the new Chthon named", kArcaneDimensionsGame, with_class("monster_chthon", "\"targetname\" \"c\"\n"),
     kNoDeathmatch},
    {"AD: the new Chthon named, not counted", kArcaneDimensionsGame,
     with_class("monster_chthon", "\"targetname\" \"c\"\n\"nomonstercount\" \"1\"\n"), kNowhere},
    {"AD: Nour, awake", kArcaneDimensionsGame, with_class("monster_nour"), kNoDeathmatch},
    {"AD: Nour asleep without a name", kArcaneDimensionsGame, with_class("monster_nour", flags(2)), kNowhere},
    // MG1: Chthon and Shub never call InitMonster, where the coop bits are
    // tested (monsters/boss.qc:337-355, oldone.qc:271-300).
    {"MG1: Chthon coop only", kMg1Game, with_class("monster_boss", flags(32768)), kNoDeathmatch},
    {"MG1: Chthon not in coop", kMg1Game, with_class("monster_boss", flags(131072)), kNoDeathmatch},
    {"MG1: Shub coop only", kMg1Game, with_class("monster_oldone", flags(32768)), kNoDeathmatch},
    {"MG1: a crucified zombie", kMg1Game, with_class("monster_zombie", flags(1)), kNowhere},
    // Quake 2, game/: monster_start counts every monster but the good
    // guys (g_monster.c:536-550), a trigger-spawned one (2) too; the coop
    // bit is commented out (g_spawn.c:587); turret_driver counts itself
    // (g_turret.c:411); monster_makron has no entry in spawns[].
    {"Quake 2: an infantry", kQuake2Game, with_class("monster_infantry"), kNoDeathmatch},
    {"Quake 2: the engine's skill bits", kQuake2Game, with_class("monster_soldier", flags(256 + 1024)),
     {0, 1, 0, 0, 0, 1, 0, 0, 0}},
    {"Quake 2: no coop bit", kQuake2Game, with_class("monster_soldier", flags(4096)), kNoDeathmatch},
    {"Quake 2: trigger-spawned, counted at load", kQuake2Game, with_class("monster_gunner", flags(2)), kNoDeathmatch},
    {"Quake 2: a good guy", kQuake2Game, with_class("misc_insane"), kNowhere},
    {"Quake 2: the commander's body", kQuake2Game, with_class("monster_commander_body"), kNowhere},
    {"Quake 2: the Makron placed", kQuake2Game, with_class("monster_makron"), kNowhere},
    {"Quake 2: a turret's driver", kQuake2Game, with_class("turret_driver"), kNoDeathmatch},
    {"Quake 2: a Quake monster", kQuake2Game, with_class("monster_ogre"), kNowhere},
};

// googletest finds this through the argument's namespace, so it has to stay beside the type.
// Without it a failing case would be printed as raw bytes, which tell nothing and, with a pointer
// among them, can change from run to run.
void PrintTo(const KillCase& c, std::ostream* os) { *os << c.title; }
class KillTest : public ::testing::TestWithParam<KillCase> {};

// The worldspawn goes in front of each case's entities and must add no kill of its own: the rows
// that expect kNowhere would fail if it did.
TEST_P(KillTest, CountsAsTheGamesCodeDoes) {
  const KillCase& c = GetParam();
  TallyStore store = count(with_class("worldspawn") + c.map, c.game);
  EXPECT_EQ(nine(store.game.kills), c.kills);
}

// The last argument names the tests. googletest wants the names unique within the suite and made
// of letters, digits and underscores, so a new row needs a title that stays distinct.
INSTANTIATE_TEST_SUITE_P(Kills, KillTest, ::testing::ValuesIn(kKillCases),
                         testing::title_name<::testing::TestParamInfo<KillCase>>);

// Where a class's entities are placed: what `classes` and the report's rows
// count, whatever the class's own code makes of them.
struct PlacedCase {
  const char* title;
  GameId game;
  std::string entity;
  // The key looked up in the store's classes, so it has to be spelled as in `entity`.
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
    // Only the classes that call check_nightmare and check_coop test the
    // keys: no player start does, func_skill tests cooponly alone
    // (func.qc:1116).
    {"AD's starts test no key", kArcaneDimensionsGame, with_class("info_player_start", "\"nightmare\" \"1\"\n"),
     "info_player_start", kEverywhere},
    {"AD's func_skill tests cooponly", kArcaneDimensionsGame,
     with_class("func_skill", "\"nightmare\" \"1\"\n\"cooponly\" \"1\"\n"), "func_skill", kCoop},
    // MG1: InitTrigger tests COOP_ONLY alone (subs.qc:76-89); item_sigil's
    // spawnflags become its rune's bit (items_runes.qc:103-148); Chthon
    // calls no InitMonster.
    {"MG1's teleporter stays in coop", kMg1Game, with_class("trigger_teleport", flags(131072)), "trigger_teleport",
     kEverywhere},
    {"MG1's sigil", kMg1Game, with_class("item_sigil", flags(32769)), "item_sigil", kEverywhere},
    {"MG1's Chthon", kMg1Game, with_class("monster_boss", flags(32768)), "monster_boss", kEverywhere},
    // progs_dump's target_autosave never calls SUB_Inhibit (misc.qc:1672).
    {"progs_dump's autosave", kProgsDumpGame, with_class("target_autosave", flags(4096)), "target_autosave",
     kEverywhere},
    // Alkaline's grenade probe never calls SUB_InitEntity.
    {"Alkaline's grenade probe", kAlkalineGame, with_class("monster_grenadeprobe", flags(8192)),
     "monster_grenadeprobe", kEverywhere},
    // A class the game has none of is placed all the same, by the bits.
    {"an unknown class is placed", kProgsDumpGame, with_class("monster_lguard", flags(4096)), "monster_lguard",
     {1, 1, 1, 1, 0, 0, 0, 0, 1}},
};

void PrintTo(const PlacedCase& c, std::ostream* os) { *os << c.title; }
class PlacedTest : public ::testing::TestWithParam<PlacedCase> {};

TEST_P(PlacedTest, PlacesAsTheGamesCodeDoes) {
  const PlacedCase& c = GetParam();
  TallyStore store = count(with_class("worldspawn") + c.entity, c.game);
  // ASSERT here, because at() below throws when the class isn't there; stopping first turns a
  // missing class into a plain failure.
  ASSERT_EQ(store.game.classes.count(c.classname), 1u);
  EXPECT_EQ(nine(store.game.classes.at(c.classname)), c.placed);
}

INSTANTIATE_TEST_SUITE_P(Placed, PlacedTest, ::testing::ValuesIn(kPlacedCases),
                         testing::title_name<::testing::TestParamInfo<PlacedCase>>);

// Where an entity is in play once the map has started: placed, kept by the
// engine, and not removed by its class's own code.
struct InPlayCase {
  const char* title;
  GameId game;
  std::string entity;
  Nine in_play;
};

const InPlayCase kInPlayCases[] = {
    // Every monster of the base game leaves deathmatch (ogre.qc:437-441),
    // a crucified zombie too (zombie.qc:490), bubbles too (misc.qc:399-403).
    {"a monster leaves deathmatch", kQuakeGame, with_class("monster_ogre"), kNoDeathmatch},
    {"the base game's crucified zombie", kQuakeGame, with_class("monster_zombie", flags(1)), kNoDeathmatch},
    {"bubbles", kQuakeGame, with_class("air_bubbles"), kNoDeathmatch},
    {"an item stays", kQuakeGame, with_class("item_shells"), kEverywhere},
    {"the engine frees a class it has no function for", kQuakeGame, with_class("monster_infantry"), kNowhere},
    // Copper's crucified zombie skips the deathmatch removal (m_zombie.qc:729-737).
    {"Copper's crucified zombie", kCopperGame, with_class("monster_zombie", flags(32768)), kEverywhere},
    // MG1's coop starts leave every other mode (client.qc:1135-1145).
    {"MG1's coop start", kMg1Game, with_class("info_player_coop"), kCoop},
    {"MG1's crucified zombie", kMg1Game, with_class("monster_zombie", flags(1 + 32768)), kEverywhere},
    // An objerror after the count frees progs_dump's dog in every mode.
    {"progs_dump's dog as a turret", kProgsDumpGame, with_class("monster_dog", flags(262144)), kNowhere},
    // Alkaline's turret has no deathmatch removal (monster_turret.qc:333-393).
    {"Alkaline's turret", kAlkalineGame, with_class("monster_turret"), kEverywhere},
    // Arcane Dimensions' justice calls no monster_checkspawn.
    {"AD's justice", kArcaneDimensionsGame, with_class("monster_justice"), kEverywhere},
};

void PrintTo(const InPlayCase& c, std::ostream* os) { *os << c.title; }
class InPlayTest : public ::testing::TestWithParam<InPlayCase> {};

TEST_P(InPlayTest, IsInPlayAsTheGamesCodeLeavesIt) {
  const InPlayCase& c = GetParam();
  TallyStore store = count(c.entity, c.game);
  ASSERT_EQ(store.kinds.kinds.size(), 1u);
  const ModeMask in_play = in_play_modes(game_rules(c.game), store.kinds.kinds.begin()->first);
  Nine modes{};
  for (int m = 0; m < kPlayModeCount; ++m) modes[static_cast<std::size_t>(m)] = (in_play >> m) & 1u;
  EXPECT_EQ(modes, c.in_play);
}

INSTANTIATE_TEST_SUITE_P(InPlay, InPlayTest, ::testing::ValuesIn(kInPlayCases),
                         testing::title_name<::testing::TestParamInfo<InPlayCase>>);

// Each row names a class that its game's code has, and cites the code.
TEST(GameRules, EveryRowNamesAClassOfItsGame) {
  for (int g = 0; g < kGameCount; ++g) {
    const GameRules& game = game_rules(static_cast<GameId>(g));
    for (std::size_t r = 0; r < game.rules.count; ++r) {
      const ClassRule& row = game.rules.rows[r];
      EXPECT_TRUE(has_class(game, row.classname)) << game.name << ": " << row.classname;
      EXPECT_STRNE(row.source, "") << game.name << ": " << row.classname;
    }
  }
}

TEST(GameRules, TheClassesAreTheirGamesOwn) {
  // A few of each list, as the code of its commit has them.
  struct Known {
    GameId game;
    const char* classname;
    bool has;
  };
  const Known known[] = {
      {kQuakeGame, "monster_ogre", true},        {kQuakeGame, "item_armorInv", true},
      {kQuakeGame, "item_armorinv", false},      {kQuakeGame, "ogre_stand1", false},  // a frame function
      {kQuakeGame, "monster_infantry", false},   {kQuake2Game, "monster_infantry", true},
      {kQuake2Game, "item_health_mega", true},   {kQuake2Game, "monster_makron", false},
      {kProgsDumpGame, "monster_lguard", false}, {kProgsDumpGame, "trigger_teleport", true},
      {kMg1Game, "dynamiclight", true},          {kAlkalineGame, "monster_grenadeprobe", true},
      {kAlkalineGame, "item_weapon", false},     {kArcaneDimensionsGame, "monster_santa", false},
      {kArcaneDimensionsGame, "monster_xmas_santa", true}, {kCopperGame, "monster_army", true},
      {kQuothGame, "monster_gug", true},
  };
  for (const Known& k : known) {
    EXPECT_EQ(has_class(game_rules(k.game), k.classname), k.has) << game_rules(k.game).name << ": " << k.classname;
  }
  EXPECT_TRUE(is_compiler_class("func_detail_wall"));
  EXPECT_TRUE(is_compiler_class("FUNC_GROUP"));
  EXPECT_FALSE(is_compiler_class("func_wall"));
  EXPECT_EQ(nearest_class(game_rules(kQuakeGame), "monster_ogre_marksmen"), "monster_ogre_marksman");
  EXPECT_EQ(nearest_class(game_rules(kQuakeGame), "func_hook"), "") << "two edits in a short name is another word";
}

TEST(GameRules, TheReportsColumnsFollowTheGame) {
  // Copper's coop-only nailgun is in no single-player skill and not in
  // deathmatch; the base game counts it in all four columns.
  const std::string map = with_class("worldspawn") + with_class("weapon_nailgun", flags(4096)) +
                          with_class("weapon_nailgun", flags(8192));
  const std::int32_t copper[kReportColumnCount] = {1, 1, 1, 1};
  const std::int32_t quake[kReportColumnCount] = {2, 2, 2, 2};
  TallyStore as_copper = count(map, kCopperGame), as_quake = count(map, kQuakeGame);
  for (int c = 0; c < kReportColumnCount; ++c) {
    EXPECT_EQ(tally_table(as_copper.report, kWeapon).rows[kNailgun].counts[c], copper[c]) << c;
    EXPECT_EQ(tally_table(as_quake.report, kWeapon).rows[kNailgun].counts[c], quake[c]) << c;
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
    // progs_dump: not in coop and not in single player (newflags.qc:119-131).
    {"progs_dump: deathmatch only", kProgsDumpGame, with_class("trigger_secret", flags(4096 + 8192)),
     {0, 0, 0, 0, 0, 0, 0, 0, 1}},
    // Alkaline's SUB_InitEntity (subs.qc:17-26): deathmatch is no coop.
    {"Alkaline: not in coop", kAlkalineGame, with_class("trigger_secret", flags(4096)), {1, 1, 1, 1, 0, 0, 0, 0, 1}},
    // Arcane Dimensions counts a secret at its spawn (triggers.qc:330-331),
    // and its keys only hide it later (triggers_states.qc:259-262); a
    // touchless one with no targetname and no health is hidden and
    // uncounted (triggers_states.qc:418-431).
    {"AD: a nightmare secret", kArcaneDimensionsGame, with_class("trigger_secret", "\"nightmare\" \"1\"\n"),
     kEverywhere},
    {"AD: a coop secret", kArcaneDimensionsGame, with_class("trigger_secret", "\"cooponly\" \"1\"\n"), kEverywhere},
    {"AD: touchless and nameless", kArcaneDimensionsGame, with_class("trigger_secret", flags(1)), kNowhere},
    {"AD: touchless and named", kArcaneDimensionsGame,
     with_class("trigger_secret", flags(1) + "\"targetname\" \"s\"\n"), kEverywhere},
    {"AD: touchless and shot", kArcaneDimensionsGame, with_class("trigger_secret", flags(1) + "\"health\" \"10\"\n"),
     kEverywhere},
    // MG1 counts a secret after INHIBIT_COOP and before InitTrigger's
    // COOP_ONLY (triggers.qc:231-232, 250; subs.qc:78).
    {"MG1: a coop-only secret counts everywhere", kMg1Game, with_class("trigger_secret", flags(32768)), kEverywhere},
    {"MG1: not in coop", kMg1Game, with_class("trigger_secret", flags(131072)), {1, 1, 1, 1, 0, 0, 0, 0, 1}},
    // Quake 2: target_secret, freed in deathmatch (g_target.c:166-177).
    {"Quake 2: target_secret", kQuake2Game, with_class("target_secret"), kNoDeathmatch},
    {"Quake 2 has no trigger_secret", kQuake2Game, with_class("trigger_secret"), kNowhere},
};

void PrintTo(const SecretCase& c, std::ostream* os) { *os << c.title; }
class SecretTest : public ::testing::TestWithParam<SecretCase> {};

// As with the kills, the worldspawn must add nothing, or the kNowhere rows would fail.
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
  // For this field and the next, an empty string stands for a key the worldspawn doesn't have.
  // Null isn't allowed, as the test reads the first character of both.
  const char* tb_mod;
  const char* tb_def;
  GameId game;
  // Shows what decided, which the game alone can't: a default Quake and a recognised one would
  // otherwise look the same.
  GameSource from;
};

// A mod folder that names no game leaves the choice to the definitions: mpj2 is unknown, so
// copper.fgd decides and the source is kTbDef. Of several folders the first one counts, so
// jam;copper stays with the default. A known beginning isn't always enough: alkdevkit-1.2.4 is
// Alkaline, but adventure isn't AD.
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
  // Writes a key only when the case has a value, so an empty field checks a missing key and not a
  // key with an empty value.
  if (*c.tb_mod != '\0') keys += "\"_tb_mod\" \"" + std::string(c.tb_mod) + "\"\n";
  if (*c.tb_def != '\0') keys += "\"_tb_def\" \"" + std::string(c.tb_def) + "\"\n";
  // The game given here serves only the counts, which this test doesn't read; what it needs is the
  // store with the scanned worldspawn.
  TallyStore store = count(with_class("worldspawn", keys), kQuakeGame);
  GameChoice choice = choose_game(store, std::nullopt);
  EXPECT_EQ(choice.game, c.game);
  EXPECT_EQ(choice.from, c.from);
  // A given game has to win whatever keys the map carries. In the mg1 row the game would be right
  // either way, so there only the kOption check below can tell the two apart.
  EXPECT_EQ(choose_game(store, kMg1Game).game, kMg1Game) << "--game over both";
  EXPECT_EQ(choose_game(store, kMg1Game).from, GameSource::kOption);
}

INSTANTIATE_TEST_SUITE_P(Detection, DetectionTest, ::testing::ValuesIn(kDetectionCases),
                         testing::title_name<::testing::TestParamInfo<DetectionCase>>);

// What TrenchBroom's first line and a compiled map's header tell, beside
// the worldspawn's keys, and the mod or game of no row that the map names.
struct HintCase {
  const char* title;
  const char* first_line;  // the map's, before the worldspawn
  const char* tb_mod;
  const char* tb_def;
  bool quake2_header;
  GameId game;
  GameSource from;
  const char* unknown;
};

const HintCase kHintCases[] = {
    {"TrenchBroom's Quake 2", "// Game: Quake 2\n// Format: Quake2\n", "", "", false, kQuake2Game, GameSource::kTbGame, ""},
    {"TrenchBroom's Quake", "// Game: Quake\n", "", "", false, kQuakeGame, GameSource::kDefault, ""},
    {"a game of no row", "// Game: Half-Life\n", "", "", false, kQuakeGame, GameSource::kDefault, "Half-Life"},
    {"the line only on the first line", "\n// Game: Quake 2\n", "", "", false, kQuakeGame, GameSource::kDefault, ""},
    {"Quake 2's definitions", "", "", "builtin:Quake2.fgd", false, kQuake2Game, GameSource::kTbDef, ""},
    {"a Quake 2 header", "", "", "", true, kQuake2Game, GameSource::kHeader, ""},
    {"a mod of no row", "", "bonk_devkit2", "", false, kQuakeGame, GameSource::kDefault, "bonk_devkit2"},
    {"a mod of no row in Quake 2", "// Game: Quake 2\n", "q2_wal_metadata", "", false, kQuake2Game,
     GameSource::kTbGame, "q2_wal_metadata"},
    {"a mod of a row over the editor's game", "// Game: Quake 2\n", "copper", "", false, kCopperGame,
     GameSource::kTbMod, ""},
    {"a Quake 2 header over the editor's Quake", "// Game: Quake\n", "", "", true, kQuake2Game, GameSource::kHeader, ""},
};

void PrintTo(const HintCase& c, std::ostream* os) { *os << c.title; }
class HintTest : public ::testing::TestWithParam<HintCase> {};

TEST_P(HintTest, TellsTheGameByWhatTheMapSays) {
  const HintCase& c = GetParam();
  std::string keys;
  if (*c.tb_mod != '\0') keys += "\"_tb_mod\" \"" + std::string(c.tb_mod) + "\"\n";
  if (*c.tb_def != '\0') keys += "\"_tb_def\" \"" + std::string(c.tb_def) + "\"\n";
  TallyStore store = count(c.first_line + with_class("worldspawn", keys), kQuakeGame);
  store.kinds.quake2_header = c.quake2_header;
  const GameChoice choice = choose_game(store, std::nullopt);
  EXPECT_EQ(choice.game, c.game);
  EXPECT_EQ(choice.from, c.from);
  EXPECT_EQ(choice.unknown, c.unknown);
}

INSTANTIATE_TEST_SUITE_P(Hints, HintTest, ::testing::ValuesIn(kHintCases),
                         testing::title_name<::testing::TestParamInfo<HintCase>>);

TEST(GameRules, OnlyTheWorldspawnsKeysTellTheGame) {
  // The worldspawn has no such key, and the info_null after it names copper. Were the key taken
  // from any entity, the choice would be kCopperGame.
  TallyStore store = count(with_class("worldspawn") + with_class("info_null", "\"_tb_mod\" \"copper\"\n"), kQuakeGame);
  EXPECT_EQ(choose_game(store, std::nullopt).game, kQuakeGame);
}

}  // namespace
}  // namespace tallymap
