// The 2021 rerelease's own progs (github.com/id-Software/quake-rerelease-qc
// at 7bcbd29, quakec/; lines below are of its files), read class by class.
//
// The base game's rules: placement by the engine's bits alone, and no
// spawn function tests coop or skill. Kills: walkmonster_start,
// flymonster_start and swimmonster_start count one (monsters.qc:151, 209,
// 264); a fish once, for swimmonster_start_go counts no more
// (monsters.qc:213-257); each monster removes itself in deathmatch first.
// Secrets: trigger_secret counts one at its spawn, in every mode
// (triggers.qc:229).
#include "rules/balance.h"
#include "rules/games/games.h"

namespace tallymap {
namespace {

constexpr std::string_view kClasses[] = {
#include "rules/classes/rerelease.inc"
};

constexpr ClassRule kRows[] = {
#include "rules/games/rerelease_rows.inc"
};

}  // namespace

constexpr GameRules kRereleaseRules = game_row(
    "rerelease", rules_of(kRows), list_of(kClasses, "github.com/id-Software/quake-rerelease-qc 7bcbd29, quakec/progs.src"));

}  // namespace tallymap

namespace tallymap {
namespace {

// The rerelease keeps id's figures, each at its own line (quakec/); no
// spawn function keeps a health key.
constexpr MonsterHealthRow kMonsterHealth[] = {
    {"monster_army", 30, 0, false, "monsters/grunt.qc:320"},
    {"monster_demon1", 300, 0, false, "monsters/fiend.qc:232"},
    {"monster_dog", 25, 0, false, "monsters/rottweiler.qc:374"},
    {"monster_enforcer", 80, 0, false, "monsters/enforcer.qc:379"},
    {"monster_fish", 25, 0, false, "monsters/rotfish.qc:206"},
    {"monster_hell_knight", 250, 0, false, "monsters/hellknight.qc:473"},
    {"monster_knight", 75, 0, false, "monsters/knight.qc:280"},
    {"monster_ogre", 200, 0, false, "monsters/ogre.qc:521"},
    {"monster_ogre_marksman", 200, 0, false, "monsters/ogre.qc:521, 539"},
    {"monster_shalrath", 400, 0, false, "monsters/vore.qc:263"},
    {"monster_shambler", 600, 0, false, "monsters/shambler.qc:418"},
    {"monster_tarbaby", 80, 0, false, "monsters/spawn.qc:229"},
    {"monster_wizard", 80, 0, false, "monsters/scrag.qc:444"},
    {"monster_zombie", 60, 0, false, "monsters/zombie.qc:528"},
};

constexpr LeftOutRow kLeftOut[] = {
    {"monster_boss", "Chthon dies by the lightning, whose hits its health counts", "monsters/chthon.qc:279, 288-291, 409"},
    {"monster_oldone", "Shub-Niggurath dies by the telefrag", "monsters/shub.qc:338; combat.qc:160-161"},
};

constexpr AmmoPickupRow kAmmo[] = {
    {"item_cells", kAmmoCells, 6, 12, "items.qc:846, 852"},
    {"item_rockets", kAmmoRockets, 5, 10, "items.qc:820, 826"},
    {"item_shells", kAmmoShells, 20, 40, "items.qc:768, 774"},
    {"item_spikes", kAmmoNails, 25, 50, "items.qc:794, 800"},
};

// weapon_touch (items.qc:472-517) and weapons.qc: a pellet 4 (271), a
// nail 9 (715), a super nail 18 for two (658, 757), a rocket's hit 110
// expected (362) and its blast sparing it (373), a grenade's blast 120
// (540), a bolt 30 a cell (516, 531).
constexpr WeaponDamageRow kWeapons[] = {
    {nullptr, kAmmoShells, 0, 24, "the shotgun, client.qc:95; 6 pellets a shell, weapons.qc:292-294"},
    {"weapon_grenadelauncher", kAmmoRockets, 5, 120, "items.qc:508; weapons.qc:540, 576"},
    {"weapon_lightning", kAmmoCells, 15, 30, "items.qc:517; weapons.qc:516, 531"},
    {"weapon_nailgun", kAmmoNails, 30, 9, "items.qc:472; weapons.qc:690, 715"},
    {"weapon_rocketlauncher", kAmmoRockets, 5, 110, "items.qc:499; weapons.qc:362, 373, 397"},
    {"weapon_supernailgun", kAmmoNails, 30, 9, "items.qc:481; weapons.qc:658, 757"},
    {"weapon_supershotgun", kAmmoShells, 5, 28, "items.qc:490; 14 pellets for 2 shells, weapons.qc:318-320"},
};

// DropBackpack copies every ammo field (items.qc:1448-1451).
constexpr DropRow kDrops[] = {
    {"monster_army", -1, kAmmoShells, 5, "monsters/grunt.qc:232-233, 248-249"},
    {"monster_enforcer", -1, kAmmoCells, 5, "monsters/enforcer.qc:285-286, 305-306"},
    {"monster_ogre", -1, kAmmoRockets, 2, "monsters/ogre.qc:427, 446-447"},
    {"monster_ogre_marksman", -1, kAmmoRockets, 2, "monsters/ogre.qc:427, 446-447, 539"},
};

constexpr GiftRow kHealth[] = {
    {"item_health", 1, 15, "items.qc:154"},
    {"item_health", 2, 100, "items.qc:163"},
    {"item_health", 0, 25, "items.qc:172"},
};

constexpr GiftRow kArmor[] = {
    {"item_armor1", 0, 100, "items.qc:251-252"},
    {"item_armor2", 0, 150, "items.qc:258-259"},
    {"item_armorInv", 0, 200, "items.qc:265-266"},
};

}  // namespace

// The start: 25 shells, 100 health but 50 on nightmare outside deathmatch
// (SetNewParms, client.qc:95-105).
constexpr BalanceRows kRereleaseBalance = {rows_of(kMonsterHealth), rows_of(kLeftOut), rows_of(kAmmo), rows_of(kWeapons),
                                           rows_of(kDrops),         {},                 rows_of(kHealth), rows_of(kArmor),
                                           {25, 0, 0, 0},           100,                50,               false};

}  // namespace tallymap
