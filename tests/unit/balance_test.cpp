// A map's balance by its game's rows, against figures worked out by hand
// from the game's code: id's QuakeC 1.01 (Quake-Tools c0d1b91,
// qcc/v101qc), progs_dump 3 (progs-dump-dev/progs_dump 0cf9a16, qc/),
// the rerelease and MG1 (id-Software/quake-rerelease-qc 7bcbd29, quakec/
// and quakec_mg1/) and Copper (itslunaranyo/copper 56c09fc), whose lines
// the cases cite.
#include "rules/balance.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "read/map_stream_internal.h"
#include "scan/map_scanner.h"
#include "support/cases.h"
#include "support/small_maps.h"
#include "tally/tally_store.h"

namespace tallymap {
namespace {

using testing::with_class;

std::string flags(int spawnflags) { return "\"spawnflags\" \"" + std::to_string(spawnflags) + "\"\n"; }

Balance balance_for(const std::string& map, GameId game) {
  TallyStore store;
  store.kinds.keeps_kinds = true;
  const std::string text = with_class("worldspawn") + map;
  MemorySource source{text.data(), text.size()};
  EXPECT_TRUE(scan_map(read_memory_source, &source, store));
  count_for_game(store, choose_game(store, game));
  return balance_of(game, store.game, store.kinds.kinds);
}

// The figures of one mode.
struct Figures {
  std::int64_t monster_health;
  std::array<std::int64_t, kAmmoKindCount> ammo;  // shells, nails, rockets, cells
  std::array<double, kAmmoKindCount> damage;
  std::int64_t health;
  std::int64_t armor;
};

struct BalanceCase {
  const char* title;
  GameId game;
  std::string map;  // besides the worldspawn
  PlayMode mode;
  Figures figures;
};

// The start alone: 25 shells, the shotgun's 24 a shell (6 pellets of 4,
// weapons.qc:270, 292), 100 health (client.qc:79-81).
constexpr std::array<double, kAmmoKindCount> kStartDamage = {600, 0, 0, 0};

const BalanceCase kBalanceCases[] = {
    {"the start alone", kQuakeGame, "", kNormal, {0, {25, 0, 0, 0}, kStartDamage, 100, 0}},
    // items.qc:718-800: 20/40 shells, 25/50 nails, 5/10 rockets, 6/12
    // cells; nails, rockets and cells with no weapon to fire them deal
    // nothing.
    {"every ammunition pickup and its big form", kQuakeGame,
     with_class("item_shells") + with_class("item_shells", flags(1)) + with_class("item_spikes") +
         with_class("item_spikes", flags(1)) + with_class("item_rockets") + with_class("item_rockets", flags(1)) +
         with_class("item_cells") + with_class("item_cells", flags(1)),
     kHard, {0, {25 + 60, 75, 15, 18}, {85 * 24.0, 0, 0, 0}, 100, 0}},
    // weapon_touch (items.qc:436-476) gives 5 shells with the super
    // shotgun, whose 14 pellets for 2 shells make 28 a shell
    // (weapons.qc:315-317).
    {"the super shotgun", kQuakeGame, with_class("weapon_supershotgun"), kEasy,
     {0, {30, 0, 0, 0}, {30 * 28.0, 0, 0, 0}, 100, 0}},
    {"the nailgun", kQuakeGame, with_class("weapon_nailgun"), kEasy, {0, {25, 30, 0, 0}, {600, 270, 0, 0}, 100, 0}},
    {"the super nailgun", kQuakeGame, with_class("weapon_supernailgun"), kEasy,
     {0, {25, 30, 0, 0}, {600, 270, 0, 0}, 100, 0}},
    // A grenade's blast of 120 (weapons.qc:533) over a rocket's hit of
    // 110 expected (100 + random()*20, 359): with both, 120 a rocket.
    {"the rocket launcher", kQuakeGame, with_class("weapon_rocketlauncher"), kEasy,
     {0, {25, 0, 5, 0}, {600, 0, 550, 0}, 100, 0}},
    {"both launchers", kQuakeGame, with_class("weapon_rocketlauncher") + with_class("weapon_grenadelauncher"), kEasy,
     {0, {25, 0, 10, 0}, {600, 0, 1200, 0}, 100, 0}},
    {"the thunderbolt", kQuakeGame, with_class("weapon_lightning"), kEasy,
     {0, {25, 0, 0, 15}, {600, 0, 0, 450}, 100, 0}},
    // A weapon out of the mode is not held: its ammunition deals nothing.
    {"a nailgun not on easy", kQuakeGame, with_class("weapon_nailgun", flags(256)) + with_class("item_spikes"),
     kEasy, {0, {25, 25, 0, 0}, kStartDamage, 100, 0}},
    // The health of each spawn function, and the backpacks of army,
    // enforcer and ogre (soldier.qc:216, enforcer.qc:277, ogre.qc:376).
    {"monsters and their backpacks", kQuakeGame,
     with_class("monster_army") + with_class("monster_enforcer") + with_class("monster_ogre") +
         with_class("monster_shambler") + with_class("monster_zombie") + with_class("monster_dog"),
     kNormal, {30 + 80 + 200 + 600 + 60 + 25, {30, 0, 2, 5}, {30 * 24.0, 0, 0, 0}, 100, 0}},
    // The engine's bits take a monster out, with its health and drop.
    {"a grunt not on hard", kQuakeGame, with_class("monster_army", flags(1024)) + with_class("monster_knight"), kHard,
     {75, {25, 0, 0, 0}, kStartDamage, 100, 0}},
    // Monsters remove themselves in deathmatch before they count.
    {"monsters in deathmatch", kQuakeGame, with_class("monster_ogre"), kDeathmatch,
     {0, {25, 0, 0, 0}, kStartDamage, 100, 0}},
    // A fish counts twice in the kill total (monsters.qc:212, 251), but
    // is one fish of 25 health (fish.qc:193).
    {"a fish", kQuakeGame, with_class("monster_fish"), kNormal, {25, {25, 0, 0, 0}, kStartDamage, 100, 0}},
    // id1 reads no health key: the spawn function sets it. The ogre's 2
    // rockets have no launcher to fire them.
    {"a health key", kQuakeGame, with_class("monster_ogre", "\"health\" \"5\"\n"), kNormal,
     {200, {25, 0, 2, 0}, kStartDamage, 100, 0}},
    // Chthon and Shub-Niggurath are left out (boss.qc:263-265, oldone.qc:284).
    {"the bosses", kQuakeGame, with_class("monster_boss") + with_class("monster_oldone") + with_class("monster_dog"),
     kNormal, {25, {25, 0, 0, 0}, kStartDamage, 100, 0}},
    // item_health: 15 rotten, 100 mega, 25 (items.qc:141, 151, 160);
    // armour 100, 150, 200 (items.qc:267-280).
    {"health and armour", kQuakeGame,
     with_class("item_health") + with_class("item_health", flags(1)) + with_class("item_health", flags(2)) +
         with_class("item_armor1") + with_class("item_armor2") + with_class("item_armorInv"),
     kNormal, {0, {25, 0, 0, 0}, kStartDamage, 100 + 25 + 15 + 100, 450}},

    // progs_dump keeps the mapper's health where it is not 0
    // (ogre.qc:1375-1376); the ogre of style 0 drops 2 rockets
    // (ogre.qc:1148-1152).
    {"progs_dump: a health key", kProgsDumpGame, with_class("monster_ogre", "\"health\" \"5\"\n"), kHard,
     {5, {25, 0, 2, 0}, kStartDamage, 100, 0}},
    // The zombie's 61 whatever its key (zombie.qc:851).
    {"progs_dump: the zombie", kProgsDumpGame, with_class("monster_zombie", "\"health\" \"500\"\n"), kHard,
     {61, {25, 0, 0, 0}, kStartDamage, 100, 0}},
    // The killable Chthon: 1000 on skill 0, 3000 above (boss2.qc:417-423).
    {"progs_dump: the killable Chthon on easy", kProgsDumpGame, with_class("monster_boss2"), kEasy,
     {1000, {25, 0, 0, 0}, kStartDamage, 100, 0}},
    {"progs_dump: the killable Chthon on hard", kProgsDumpGame, with_class("monster_boss2"), kHard,
     {3000, {25, 0, 0, 0}, kStartDamage, 100, 0}},
    // A grunt's backpack by its style (soldier.qc:409-429): 5 cells for 3,
    // 5 nails for 4; style 7 sets none, and its ammo_rockets key goes in
    // the pack (DropBackpack, items.qc:2291-2294).
    {"progs_dump: backpacks by style", kProgsDumpGame,
     with_class("monster_army", "\"style\" \"3\"\n") + with_class("monster_army", "\"style\" \"4\"\n") +
         with_class("monster_army", "\"style\" \"7\"\n\"ammo_rockets\" \"4\"\n"),
     kNormal, {90, {25, 5, 4, 5}, kStartDamage, 100, 0}},
    // keep_ammo keeps the pack (enforcer.qc:734).
    {"progs_dump: keep_ammo", kProgsDumpGame, with_class("monster_enforcer", "\"keep_ammo\" \"1\"\n"), kNormal,
     {80, {25, 0, 0, 0}, kStartDamage, 100, 0}},
    // item_backpack: DEFAULT gives 10, 12, 2 and 3; SHELLS and ROCKETS
    // give their own, the shells key's 7 before the default
    // (items.qc:2397-2432).
    {"progs_dump: placed backpacks", kProgsDumpGame,
     with_class("item_backpack", flags(1)) + with_class("item_backpack", flags(2 | 8) + "\"ammo_shells\" \"7\"\n"),
     kNormal, {0, {25 + 10 + 7, 12, 2 + 2, 3}, {42 * 24.0, 0, 0, 0}, 100, 0}},
    // weapon_shotgun gives 5 shells (items.qc:801), a vial 5 health
    // (items.qc:361), a shard 5 armour (items.qc:471, 481).
    {"progs_dump: a shotgun, a vial and a shard", kProgsDumpGame,
     with_class("weapon_shotgun") + with_class("item_health_vial") + with_class("item_armor_shard"), kNormal,
     {0, {30, 0, 0, 0}, {30 * 24.0, 0, 0, 0}, 105, 5}},

    // The rerelease starts nightmare with 50 health outside deathmatch
    // (client.qc:96-99); a grunt's 30 and 5 shells (monsters/grunt.qc:320,
    // 232-233); Shub left out (monsters/shub.qc:338, combat.qc:160-161).
    {"the rerelease on nightmare", kRereleaseGame, with_class("monster_army") + with_class("monster_oldone"),
     kNightmare, {30, {30, 0, 0, 0}, {30 * 24.0, 0, 0, 0}, 50, 0}},
    {"the rerelease on hard", kRereleaseGame, with_class("monster_army") + with_class("item_health"), kHard,
     {30, {30, 0, 0, 0}, {30 * 24.0, 0, 0, 0}, 125, 0}},

    // Copper: a grunt of 35 and its 5 shells (m_soldier.qc:364, 252), an
    // enforcer of 80 and no pack (m_enforcer.qc:274-278), an ogre's 1
    // rocket (m_ogre.qc:135-141); a rockets box of 4 (item_weap_ammo.qc:
    // 510-521).
    {"Copper: monsters and their packs", kCopperGame,
     with_class("monster_army") + with_class("monster_enforcer") + with_class("monster_ogre") +
         with_class("item_rockets"),
     kNormal, {35 + 80 + 200, {30, 0, 5, 0}, {30 * 24.0, 0, 0, 0}, 100, 0}},
    // The super shotgun's 10 shells, the thunderbolt's 12 cells
    // (item_weap_ammo.qc:176, 297).
    {"Copper: the super shotgun and the thunderbolt", kCopperGame,
     with_class("weapon_supershotgun") + with_class("weapon_lightning"), kEasy,
     {0, {35, 0, 0, 12}, {35 * 28.0, 0, 0, 360}, 100, 0}},
    // item_backpack: 7 shells and 14 nails expected, the big one 14, 28,
    // 2 and 3 (item_backpack.qc:226-236), its keys not read.
    {"Copper: placed backpacks", kCopperGame,
     with_class("item_backpack", "\"ammo_shells\" \"50\"\n") + with_class("item_backpack", flags(1)), kEasy,
     {0, {25 + 7 + 14, 14 + 28, 2, 3}, {46 * 24.0, 0, 0, 0}, 100, 0}},
    // A shootable Chthon's health is its key, 1000 without one
    // (m_boss.qc:337-343); one that is not is left out.
    {"Copper: Chthon shootable and not", kCopperGame,
     with_class("monster_boss", flags(1)) + with_class("monster_boss", flags(1) + "\"health\" \"400\"\n") +
         with_class("monster_boss"),
     kHard, {1400, {25, 0, 0, 0}, kStartDamage, 100, 0}},

    // MG1: a Chthon with spawnflags 2 has 4000 (monsters/boss.qc:313-318),
    // one without is left out; 50 health at nightmare's start
    // (client.qc:120-123).
    {"MG1: Chthon killable and not", kMg1Game,
     with_class("monster_boss", flags(2)) + with_class("monster_boss") + with_class("monster_ogre"), kNightmare,
     {4200, {25, 0, 2, 0}, kStartDamage, 50, 0}},
};

void PrintTo(const BalanceCase& c, std::ostream* os) { *os << c.title; }
class BalanceTest : public ::testing::TestWithParam<BalanceCase> {};

TEST_P(BalanceTest, GivesTheFiguresOfTheGamesCode) {
  const BalanceCase& c = GetParam();
  const Balance balance = balance_for(c.map, c.game);
  ASSERT_EQ(balance.none, nullptr);
  const ModeBalance& mode = balance.modes[c.mode];
  EXPECT_EQ(mode.monster_health, c.figures.monster_health);
  for (int k = 0; k < kAmmoKindCount; ++k) {
    EXPECT_EQ(mode.ammo[k], c.figures.ammo[static_cast<std::size_t>(k)]) << kAmmoKindNames[k];
    EXPECT_DOUBLE_EQ(mode.damage[k], c.figures.damage[static_cast<std::size_t>(k)]) << kAmmoKindNames[k];
    // What no held weapon fires stands apart.
    EXPECT_EQ(mode.unused_ammo[k], mode.damage[k] == 0 ? mode.ammo[k] : 0) << kAmmoKindNames[k];
  }
  EXPECT_EQ(mode.health, c.figures.health);
  EXPECT_EQ(mode.armor, c.figures.armor);
  double damage = 0;
  for (double d : mode.damage) damage += d;
  EXPECT_DOUBLE_EQ(mode.ratio, mode.monster_health > 0 ? damage / static_cast<double>(mode.monster_health) : 0);
}

INSTANTIATE_TEST_SUITE_P(Games, BalanceTest, ::testing::ValuesIn(kBalanceCases),
                         testing::title_name<::testing::TestParamInfo<BalanceCase>>);

TEST(Balance, TheBossesAreNamed) {
  const Balance balance = balance_for(with_class("monster_oldone") + with_class("monster_boss"), kQuakeGame);
  EXPECT_EQ(balance.modes[kHard].left_out, (std::vector<std::string>{"monster_boss", "monster_oldone"}));
}

TEST(Balance, AGameWithoutRowsSaysWhy) {
  const Balance balance = balance_for(with_class("monster_ogre"), kQuothGame);
  ASSERT_NE(balance.none, nullptr);
  EXPECT_STREQ(balance.none, "Quoth's progs are not public");
  EXPECT_EQ(balance.modes[kNormal].monster_health, 0);
}

}  // namespace
}  // namespace tallymap
