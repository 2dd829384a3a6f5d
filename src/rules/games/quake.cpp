// The base game: id's QuakeC 1.01 (github.com/id-Software/Quake-Tools at
// c0d1b91, qcc/v101qc; lines below are of its files). Read class by class
// to where each one counts or removes itself.
//
// Placement: the engine's bits alone; no spawn function tests coop or
// skill. Kills: walkmonster_start, flymonster_start and swimmonster_start
// count one (monsters.qc:146, 199, 251), and every monster's spawn
// function removes itself in deathmatch before it counts. Secrets: each
// trigger_secret counts one at its spawn, in every mode (triggers.qc:216).
#include "rules/balance.h"
#include "rules/games/games.h"

namespace tallymap {
namespace {

constexpr std::string_view kClasses[] = {
#include "rules/classes/quake.inc"
};

constexpr ModeMask kEverywhere = kEveryMode;

constexpr ClassRule kRows[] = {
#include "rules/games/quake_rows.inc"
};

}  // namespace

constexpr GameRules kQuakeRules =
    game_row("quake", rules_of(kRows), list_of(kClasses, "github.com/id-Software/Quake-Tools c0d1b91, qcc/v101qc/progs.src"));

}  // namespace tallymap

namespace tallymap {
namespace {

// The monsters' health, set by each spawn function; monster_ogre_marksman
// is monster_ogre (ogre.qc:473-476).
constexpr MonsterHealthRow kMonsterHealth[] = {
    {"monster_army", 30, 0, false, "soldier.qc:292"},
    {"monster_demon1", 300, 0, false, "demon.qc:221"},
    {"monster_dog", 25, 0, false, "dog.qc:370"},
    {"monster_enforcer", 80, 0, false, "enforcer.qc:359"},
    {"monster_fish", 25, 0, false, "fish.qc:193"},
    {"monster_hell_knight", 250, 0, false, "hknight.qc:447"},
    {"monster_knight", 75, 0, false, "knight.qc:278"},
    {"monster_ogre", 200, 0, false, "ogre.qc:460"},
    {"monster_ogre_marksman", 200, 0, false, "ogre.qc:460, 475"},
    {"monster_shalrath", 400, 0, false, "shalrath.qc:245"},
    {"monster_shambler", 600, 0, false, "shambler.qc:374"},
    {"monster_tarbaby", 80, 0, false, "tarbaby.qc:229"},
    {"monster_wizard", 80, 0, false, "wizard.qc:418"},
    {"monster_zombie", 60, 0, false, "zombie.qc:517"},
};

constexpr LeftOutRow kLeftOut[] = {
    {"monster_boss", "Chthon dies by the lightning, whose hits its health counts", "boss.qc:263-265"},
    {"monster_oldone", "Shub-Niggurath dies by the telefrag", "oldone.qc:284"},
};

// ammo_touch adds the aflag that each spawn function sets, the big form's
// by WEAPON_BIG2 (items.qc:705).
constexpr AmmoPickupRow kAmmo[] = {
    {"item_cells", kAmmoCells, 6, 12, "items.qc:794, 800"},
    {"item_rockets", kAmmoRockets, 5, 10, "items.qc:768, 774"},
    {"item_shells", kAmmoShells, 20, 40, "items.qc:718, 724"},
    {"item_spikes", kAmmoNails, 25, 50, "items.qc:743, 749"},
};

// What weapon_touch gives (items.qc), and the damage of one unit of
// ammunition (weapons.qc): a pellet deals 4 (TraceAttack, 270); a nail 9
// (708), a super nail 18 for two (648, 748); a rocket's hit 100 + 20 *
// random(), 110 expected, its blast of 120 sparing what it hit (359-370);
// a grenade's blast 120 at its centre (533); a bolt 30 a cell (508, 524).
constexpr WeaponDamageRow kWeapons[] = {
    {nullptr, kAmmoShells, 0, 24, "the shotgun, client.qc:78; 6 pellets a shell, weapons.qc:290-292"},
    {"weapon_grenadelauncher", kAmmoRockets, 5, 120, "items.qc:468; weapons.qc:533, 567"},
    {"weapon_lightning", kAmmoCells, 15, 30, "items.qc:476; weapons.qc:508, 524"},
    {"weapon_nailgun", kAmmoNails, 30, 9, "items.qc:436; weapons.qc:679, 708"},
    {"weapon_rocketlauncher", kAmmoRockets, 5, 110, "items.qc:460; weapons.qc:359-370, 395"},
    {"weapon_supernailgun", kAmmoNails, 30, 9, "items.qc:444; weapons.qc:648, 748"},
    {"weapon_supershotgun", kAmmoShells, 5, 28, "items.qc:452; 14 pellets for 2 shells, weapons.qc:315-317"},
};

// The backpacks that DropBackpack (items.qc:1328-1343) leaves.
constexpr DropRow kDrops[] = {
    {"monster_army", -1, kAmmoShells, 5, "soldier.qc:216, 228"},
    {"monster_enforcer", -1, kAmmoCells, 5, "enforcer.qc:277, 295"},
    {"monster_ogre", -1, kAmmoRockets, 2, "ogre.qc:376, 393"},
    {"monster_ogre_marksman", -1, kAmmoRockets, 2, "ogre.qc:376, 393, 475"},
};

// item_health by H_ROTTEN and H_MEGA (items.qc:124-125); the megahealth's
// 100 past the limit counts once.
constexpr GiftRow kHealth[] = {
    {"item_health", 1, 15, "items.qc:141"},
    {"item_health", 2, 100, "items.qc:151"},
    {"item_health", 0, 25, "items.qc:160"},
};

constexpr GiftRow kArmor[] = {
    {"item_armor1", 0, 100, "items.qc:267-268"},
    {"item_armor2", 0, 150, "items.qc:273-274"},
    {"item_armorInv", 0, 200, "items.qc:279-280"},
};

}  // namespace

// The start: 25 shells and 100 health (SetNewParms, client.qc:78-81).
constexpr BalanceRows kQuakeBalance = {rows_of(kMonsterHealth), rows_of(kLeftOut), rows_of(kAmmo), rows_of(kWeapons),
                                       rows_of(kDrops), {}, rows_of(kHealth), rows_of(kArmor), {25, 0, 0, 0}, 100, 0, false};

}  // namespace tallymap
