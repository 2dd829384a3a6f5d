// MG1, the 2021 expansion (github.com/id-Software/quake-rerelease-qc at
// 7bcbd29, quakec_mg1/; lines below are of its files), read class by class.
//
// Placement: COOP_ONLY 32768 and NOT_IN_COOP 131072 (defs.qc:831-835,
// subs.qc:61-69), tested in InitMonster, StartItem and the triggers' own
// setup (monsters.qc:237-244, items.qc:89-93, triggers.qc:133), on the
// classes named monster_, item_, weapon_ and trigger_; the rows below
// name those that test less, or more. Kills: InitMonster counts each
// monster once (monsters.qc:257-263), after it removes itself in
// deathmatch. Secrets: trigger_secret counts where NOT_IN_COOP leaves it
// (triggers.qc:231-232), before InitTrigger tests COOP_ONLY.
#include "rules/balance.h"
#include "rules/games/games.h"

namespace tallymap {
namespace {

constexpr std::string_view kClasses[] = {
#include "rules/classes/mg1.inc"
};

constexpr const char* kPlacingPrefixes[] = {"monster_", "item_", "weapon_", "trigger_", nullptr};

constexpr ModeMask kCoopModes = 1u << kCoopEasy | 1u << kCoopNormal | 1u << kCoopHard | 1u << kCoopNightmare;
constexpr ModeMask kOutsideCoop = kEveryMode & ~kCoopModes;

// InitTrigger tests COOP_ONLY alone (subs.qc:76-89).
constexpr PlacingBits kCoopOnlyBit = [] {
  PlacingBits bits;
  bits.coop_only = 32768;
  return bits;
}();
// INHIBIT_COOP alone (defs.qc:835).
constexpr PlacingBits kNotInCoopBit = [] {
  PlacingBits bits;
  bits.not_in_coop = 131072;
  return bits;
}();
// dynamiclight's own bit: 1 keeps it out of coop (lights.qc:28-35).
constexpr PlacingBits kDynamiclightBit = [] {
  PlacingBits bits;
  bits.not_in_coop = 1;
  return bits;
}();

constexpr ClassRule kRows[] = {
#include "rules/games/mg1_rows.inc"
};

}  // namespace

constexpr GameRules kMg1Rules =
    game_row("mg1", rules_of(kRows),
             list_of(kClasses, "github.com/id-Software/quake-rerelease-qc 7bcbd29, quakec_mg1/progs.src"))
        .coop_bits(131072, 32768)
        .placing_only(kPlacingPrefixes);

}  // namespace tallymap

namespace tallymap {
namespace {

// MG1 keeps the rerelease's figures at its own lines (quakec_mg1/); its
// Chthon with spawnflags 2 has 4000 health that lightning alone takes
// (monsters/boss.qc:313-318, combat.qc:265-277), counted against all the
// damage here.
constexpr MonsterHealthRow kMonsterHealth[] = {
    {"monster_army", 30, 0, false, "monsters/soldier.qc:289"},
    {"monster_boss", 4000, 0, false, "monsters/boss.qc:313-318", 2},
    {"monster_demon1", 300, 0, false, "monsters/demon.qc:218"},
    {"monster_dog", 25, 0, false, "monsters/dog.qc:367"},
    {"monster_enforcer", 80, 0, false, "monsters/enforcer.qc:353"},
    {"monster_fish", 25, 0, false, "monsters/fish.qc:182"},
    {"monster_hell_knight", 250, 0, false, "monsters/hknight.qc:452"},
    {"monster_knight", 75, 0, false, "monsters/knight.qc:282"},
    {"monster_ogre", 200, 0, false, "monsters/ogre.qc:410"},
    {"monster_ogre_marksman", 200, 0, false, "monsters/ogre.qc:410, 425-428"},
    {"monster_shalrath", 400, 0, false, "monsters/shalrath.qc:240"},
    {"monster_shambler", 600, 0, false, "monsters/shambler.qc:384"},
    {"monster_tarbaby", 80, 0, false, "monsters/tarbaby.qc:221"},
    {"monster_wizard", 80, 0, false, "monsters/wizard.qc:416"},
    {"monster_zombie", 60, 0, false, "monsters/zombie.qc:504"},
};

constexpr LeftOutRow kLeftOut[] = {
    {"monster_boss", "Chthon dies by the lightning, whose hits its health counts", "monsters/boss.qc:304-307", 2},
    {"monster_oldone", "Shub-Niggurath dies by the telefrag", "monsters/oldone.qc:263, 292"},
};

constexpr AmmoPickupRow kAmmo[] = {
    {"item_cells", kAmmoCells, 6, 12, "items.qc:929, 935"},
    {"item_rockets", kAmmoRockets, 5, 10, "items.qc:903, 909"},
    {"item_shells", kAmmoShells, 20, 40, "items.qc:853, 859"},
    {"item_spikes", kAmmoNails, 25, 50, "items.qc:878, 884"},
};

// weapon_touch (items.qc:520-560) and weapons.qc: a pellet 4 (272), a nail
// 9 (764), a super nail 18 for two (706, 803), a rocket's hit 110 expected
// and its blast sparing it (361-372), a grenade's blast 120 (538, 608), a
// bolt 30 a cell (513, 529).
constexpr WeaponDamageRow kWeapons[] = {
    {nullptr, kAmmoShells, 0, 24, "the shotgun, client.qc:119; 6 pellets a shell, weapons.qc:292-294"},
    {"weapon_grenadelauncher", kAmmoRockets, 5, 120, "items.qc:552; weapons.qc:538, 608"},
    {"weapon_lightning", kAmmoCells, 15, 30, "items.qc:560; weapons.qc:513, 529"},
    {"weapon_nailgun", kAmmoNails, 30, 9, "items.qc:520; weapons.qc:736, 764"},
    {"weapon_rocketlauncher", kAmmoRockets, 5, 110, "items.qc:544; weapons.qc:361-372"},
    {"weapon_supernailgun", kAmmoNails, 30, 9, "items.qc:528; weapons.qc:706, 803"},
    {"weapon_supershotgun", kAmmoShells, 5, 28, "items.qc:536; 14 pellets for 2 shells, weapons.qc:317-319"},
};

constexpr DropRow kDrops[] = {
    {"monster_army", -1, kAmmoShells, 5, "monsters/soldier.qc:217, 233"},
    {"monster_enforcer", -1, kAmmoCells, 5, "monsters/enforcer.qc:276, 296"},
    {"monster_ogre", -1, kAmmoRockets, 2, "monsters/ogre.qc:320, 344"},
    {"monster_ogre_marksman", -1, kAmmoRockets, 2, "monsters/ogre.qc:320, 344, 425-428"},
};

constexpr GiftRow kHealth[] = {
    {"item_health", 1, 15, "items.qc:149-156"},
    {"item_health", 2, 100, "items.qc:160-166"},
    {"item_health", 0, 25, "items.qc:175"},
};

constexpr GiftRow kArmor[] = {
    {"item_armor1", 0, 100, "items.qc:390-391"},
    {"item_armor2", 0, 150, "items.qc:405-406"},
    {"item_armorInv", 0, 200, "items.qc:420-421"},
};

}  // namespace

// The start: 25 shells, 100 health but 50 on nightmare outside deathmatch
// (client.qc:119-129).
constexpr BalanceRows kMg1Balance = {rows_of(kMonsterHealth), rows_of(kLeftOut), rows_of(kAmmo), rows_of(kWeapons),
                                     rows_of(kDrops),         {},                 rows_of(kHealth), rows_of(kArmor),
                                     {25, 0, 0, 0},           100,                50,               false};

}  // namespace tallymap
