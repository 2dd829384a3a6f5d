// Copper (github.com/itslunaranyo/copper at 56c09fc; lines below are of its
// files), read class by class.
//
// Placement: SUB_ShouldSpawn, which each class calls itself (subs.qc:
// 117-151; constants.qc:123-124): 4096 coop only, 8192 not in coop, both a
// warning and every mode out. Kills: each monster's spawn function adds
// one (addmonster, monsters.qc:165-171) after it removes itself in
// deathmatch; a trigger-spawned monster (16) without a targetname is
// removed, and one with it adds its `count` at the start (monster_
// spawnsetup, monsters.qc:95-162). Secrets: trigger_secret, target_secret
// and trigger_secret_box, none in deathmatch, a super secret (2) only once
// found (triggers.qc:12, 614-622, 670-749).
#include "rules/balance.h"
#include "rules/games/games.h"

namespace tallymap {
namespace {

constexpr std::string_view kClasses[] = {
#include "rules/classes/copper.inc"
};

// A super secret counts only once it is found (triggers.qc:593-600).
constexpr std::int32_t kSuperSecret = 2;

constexpr ClassRule kRows[] = {
#include "rules/games/copper_rows.inc"
};

}  // namespace

constexpr GameRules kCopperRules =
    game_row("copper", rules_of(kRows), list_of(kClasses, "github.com/itslunaranyo/copper 56c09fc, progs.src"))
        .coop_bits(8192, 4096)
        .removing_unless_named(16)
        .counting_by_count_key()
        // Targets by four keys (defs.qc:185-186, 285-288).
        .targeting_by(1u << kTargetKey | 1u << kTarget2Key | 1u << kTarget3Key | 1u << kTarget4Key | 1u << kKillTargetKey);

}  // namespace tallymap

namespace tallymap {
namespace {

// Copper's monsters: no spawn function keeps a health key, but a
// shootable Chthon (spawnflags 1), whose key is its health, 1000 when
// none (m_boss.qc:337-343).
constexpr MonsterHealthRow kMonsterHealth[] = {
    {"monster_army", 35, 0, false, "m_soldier.qc:304, 364"},
    {"monster_boss", 1000, 0, true, "m_boss.qc:337-343", 1},
    {"monster_demon1", 300, 0, false, "m_demon.qc:574, 634"},
    {"monster_dog", 35, 0, false, "m_dog.qc:358, 416"},
    {"monster_enforcer", 80, 0, false, "m_enforcer.qc:336, 397"},
    {"monster_fish", 35, 0, false, "m_fish.qc:328, 388"},
    {"monster_hell_knight", 250, 0, false, "m_hknight.qc:548"},
    {"monster_knight", 72, 0, false, "m_knight.qc:251, 310"},
    {"monster_ogre", 200, 0, false, "m_ogre.qc:486, 546"},
    {"monster_ogre_marksman", 200, 0, false, "m_ogre.qc:554-557"},
    {"monster_shalrath", 400, 0, false, "m_shalrath.qc:343, 405"},
    {"monster_shambler", 600, 0, false, "m_shambler.qc:511"},
    {"monster_tarbaby", 80, 0, false, "m_tarbaby.qc:314, 373"},
    {"monster_wizard", 80, 0, false, "m_wizard.qc:353, 413"},
    {"monster_zombie", 60, 0, false, "m_zombie.qc:669"},
};

constexpr LeftOutRow kLeftOut[] = {
    {"monster_boss", "Chthon dies by the lightning, whose hits its health counts, unless shootable",
     "m_boss.qc:346-351, 507-518", 1},
    {"monster_oldone", "Shub-Niggurath dies by the telefrag, or by her strength's triggers",
     "m_oldone.qc:459"},
};

// Copper's rockets box holds 4, its big one 8.
constexpr AmmoPickupRow kAmmo[] = {
    {"item_cells", kAmmoCells, 6, 12, "item_weap_ammo.qc:552-563"},
    {"item_rockets", kAmmoRockets, 4, 8, "item_weap_ammo.qc:510-521"},
    {"item_shells", kAmmoShells, 20, 40, "item_weap_ammo.qc:427-438"},
    {"item_spikes", kAmmoNails, 25, 50, "item_weap_ammo.qc:468-479"},
};

// The pickups (item_weap_ammo.qc) and a unit's damage: a pellet 4
// (w_shotguns.qc:121); the perforator two nails of 9 (w_nails.qc:68,
// 76-77, projectiles.qc:427); a rocket's hit 110 expected, its blast
// sparing it (w_rockets.qc:43-55, 85); a grenade's blast 120
// (w_rockets.qc:148); a bolt 30 on what it hits first
// (w_lightning.qc:323-330).
constexpr WeaponDamageRow kWeapons[] = {
    {nullptr, kAmmoShells, 0, 24, "the shotgun, client.qc:73; w_shotguns.qc:121, 149, 153"},
    {"weapon_grenadelauncher", kAmmoRockets, 5, 120, "item_weap_ammo.qc:248; w_rockets.qc:148"},
    {"weapon_lightning", kAmmoCells, 12, 30, "item_weap_ammo.qc:297; w_lightning.qc:323-330"},
    {"weapon_nailgun", kAmmoNails, 30, 9, "item_weap_ammo.qc:200; w_nails.qc:49, 58"},
    {"weapon_rocketlauncher", kAmmoRockets, 5, 110, "item_weap_ammo.qc:272; w_rockets.qc:43-55, 85"},
    {"weapon_shotgun", kAmmoShells, 5, 24, "item_weap_ammo.qc:151; w_shotguns.qc:149, 153"},
    {"weapon_supernailgun", kAmmoNails, 30, 9, "item_weap_ammo.qc:224; w_nails.qc:68, 76-77"},
    {"weapon_supershotgun", kAmmoShells, 10, 28, "item_weap_ammo.qc:176; w_shotguns.qc:187, 192"},
};

// The enforcer's drop is commented out (m_enforcer.qc:274-278).
constexpr DropRow kDrops[] = {
    {"monster_army", -1, kAmmoShells, 5, "m_soldier.qc:252, 264, 278-283"},
    {"monster_ogre", -1, kAmmoRockets, 1, "m_ogre.qc:135-141, 412-415"},
    {"monster_ogre_marksman", -1, kAmmoRockets, 1, "m_ogre.qc:135-141, 412-415, 554-557"},
};

// item_backpack: floor(3 * random() + 6) shells and floor(5 * random() +
// 12) nails, 7 and 14 expected; the big one (1) twice those and 2 rockets
// and 3 cells (item_backpack.qc:226-236); its ammo fields are set, not read.
constexpr BackpackRow kBackpacks[] = {
    {"item_backpack", 1, {0, 0, 0, 0}, {14, 28, 2, 3}, "item_backpack.qc:226-236", false, {7, 14, 0, 0}},
};

constexpr GiftRow kHealth[] = {
    {"item_health", 1, 15, "item_health_armor.qc:55-60"},
    {"item_health", 2, 100, "item_health_armor.qc:61-66"},
    {"item_health", 0, 25, "item_health_armor.qc:67-72"},
};

constexpr GiftRow kArmor[] = {
    {"item_armor1", 0, 100, "item_health_armor.qc:321"},
    {"item_armor2", 0, 150, "item_health_armor.qc:336"},
    {"item_armorInv", 0, 200, "item_health_armor.qc:351"},
};

}  // namespace

// The start: 25 shells and 100 health (client.qc:73-81).
constexpr BalanceRows kCopperBalance = {rows_of(kMonsterHealth), rows_of(kLeftOut), rows_of(kAmmo), rows_of(kWeapons),
                                        rows_of(kDrops),         rows_of(kBackpacks), rows_of(kHealth), rows_of(kArmor),
                                        {25, 0, 0, 0},           100,               0,                false};

}  // namespace tallymap
