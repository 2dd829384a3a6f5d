// progs_dump 3 (github.com/progs-dump-dev/progs_dump at 0cf9a16, qc/; lines
// below are of its files), read class by class.
//
// Placement: SUB_Inhibit, which each class calls itself (newflags.qc:
// 117-153): 4096 not in coop, 8192 not in single player, 32768 not on
// hard alone and 65536 not on nightmare alone, the skill bits never in
// deathmatch; 4096 with 8192 is deathmatch alone. Kills: walkmonster_start,
// flymonster_start and swimmonster_start count one (monsters.qc:341, 434,
// 517), the fish once; each monster removes itself in deathmatch first. A
// trigger-spawned monster (8) is counted only if a target key of an entity
// still there a tenth of a second later names it (monster_teleport_check,
// monsters.qc:88-132; SUB_IsTargeted, subs.qc:556-609, by target, target2
// to target4 and pain_target, no killtarget). Secrets: trigger_secret, in
// every mode (triggers.qc:238-243).
#include "rules/balance.h"
#include "rules/games/games.h"

namespace tallymap {
namespace {

constexpr std::string_view kClasses[] = {
#include "rules/classes/progs_dump.inc"
};

constexpr ModeMask kCoopModes = 1u << kCoopEasy | 1u << kCoopNormal | 1u << kCoopHard | 1u << kCoopNightmare;
// I_AM_TURRET (defs.qc:1008): the classes that take no turret free
// themselves with an objerror, which Quakespasm survives: what they
// counted stays.
constexpr std::int32_t kTurret = 262144;
constexpr std::int32_t kTriggerSpawned = 8;

constexpr ClassRule kRows[] = {
#include "rules/games/progs_dump_rows.inc"
};

}  // namespace

constexpr GameRules kProgsDumpRules =
    game_row("progs_dump", rules_of(kRows), list_of(kClasses, "github.com/progs-dump-dev/progs_dump 0cf9a16, qc/progs.src"))
        .coop_bits(4096)
        .keeping_out_of_single_player(8192)
        .keeping_off_hard_or_nightmare(32768, 65536)
        .counting_only_if_targeted(kTriggerSpawned)
        // Four names, and targets by seven keys (defs.qc:594-600, 880):
        // every name and target key of the key table, which lists them
        // from progs_dump.
        .naming_by(keys_of_kind(EntityKeyKind::kName), keys_of_kind(EntityKeyKind::kName))
        .targeting_by(keys_of_kind(EntityKeyKind::kTarget) | keys_of_kind(EntityKeyKind::kKillTarget));

}  // namespace tallymap

namespace tallymap {
namespace {

// The monsters' health: most spawn functions keep the mapper's health key
// when it is not 0 (`if (!self.health)`, "thanks RennyC"); the zombie's
// is 61 whatever the key (its stand and walk frames set 60 again); the
// killable bosses have 1000 on easy and 3000 on the other skills.
constexpr MonsterHealthRow kMonsterHealth[] = {
    {"monster_army", 30, 0, true, "soldier.qc:644-645"},
    {"monster_boss2", 3000, 1000, true, "boss2.qc:417-423"},
    {"monster_demon1", 300, 0, true, "demon.qc:303-304"},
    {"monster_dog", 25, 0, true, "dog.qc:462-463"},
    {"monster_enforcer", 80, 0, true, "enforcer.qc:958-959"},
    {"monster_fish", 25, 0, true, "fish.qc:291-292"},
    {"monster_hell_knight", 250, 0, true, "hknight.qc:676-677"},
    {"monster_knight", 75, 0, true, "knight.qc:361-362"},
    {"monster_ogre", 200, 0, true, "ogre.qc:1375-1376"},
    {"monster_ogre_marksman", 200, 0, true, "ogre.qc:1500-1501"},
    {"monster_oldone2", 3000, 1000, true, "oldone2.qc:349-355"},
    {"monster_shalrath", 400, 0, true, "shalrath.qc:367-368"},
    {"monster_shambler", 600, 0, true, "shambler.qc:666-667"},
    {"monster_spawn", 80, 0, true, "spawn.qc:276-277, 293-294"},
    {"monster_tarbaby", 80, 0, true, "spawn.qc:276-277"},
    {"monster_wizard", 80, 0, true, "wizard.qc:538-539"},
    {"monster_zombie", 61, 0, false, "zombie.qc:851"},
};

constexpr LeftOutRow kLeftOut[] = {
    {"monster_boss", "Chthon dies by the lightning, whose hits its health counts", "boss.qc:256, 262-265, 392-401"},
    {"monster_oldone", "Shub-Niggurath dies by the telefrag", "oldone.qc:286, 247-250; triggers.qc:428-430"},
};

// ammo_touch adds the aflag of each spawn function, the big form's by
// WEAPON_BIG2 (items.qc:1164).
constexpr AmmoPickupRow kAmmo[] = {
    {"item_cells", kAmmoCells, 6, 12, "items.qc:1377, 1396"},
    {"item_rockets", kAmmoRockets, 5, 10, "items.qc:1317, 1336"},
    {"item_shells", kAmmoShells, 20, 40, "items.qc:1200, 1219"},
    {"item_spikes", kAmmoNails, 25, 50, "items.qc:1259, 1279"},
};

// weapon_touch (items.qc:756-904) and the damage of a unit (weapons.qc),
// as id's: a pellet 4 (416), a nail 9 (1065), a super nail 18 for two
// (1006, 1119), a rocket's hit 100 + 20 * random() (505), its blast of
// 120 sparing what it hit (516), a grenade's blast 120 (820), a bolt 30 a
// cell (786, 802).
constexpr WeaponDamageRow kWeapons[] = {
    {nullptr, kAmmoShells, 0, 24, "the shotgun, client.qc:67; 6 pellets a shell, weapons.qc:436-438"},
    {"weapon_grenadelauncher", kAmmoRockets, 5, 120, "items.qc:843; weapons.qc:820, 916"},
    {"weapon_lightning", kAmmoCells, 15, 30, "items.qc:851; weapons.qc:786, 802"},
    {"weapon_nailgun", kAmmoNails, 30, 9, "items.qc:811; weapons.qc:1036, 1065"},
    {"weapon_rocketlauncher", kAmmoRockets, 5, 110, "items.qc:835; weapons.qc:505, 516, 599"},
    {"weapon_shotgun", kAmmoShells, 5, 24, "items.qc:801; weapons.qc:436-438"},
    {"weapon_supernailgun", kAmmoNails, 30, 9, "items.qc:819; weapons.qc:1006, 1119"},
    {"weapon_supershotgun", kAmmoShells, 5, 28, "items.qc:827; 14 pellets for 2 shells, weapons.qc:461-463"},
};

// The death frames set the style's ammunition, then DropBackpack
// (items.qc:2261-2294) unless keep_ammo; a style with no row sets none.
constexpr DropRow kDrops[] = {
    {"monster_army", 0, kAmmoShells, 5, "soldier.qc:425-429"},
    {"monster_army", 1, kAmmoRockets, 2, "soldier.qc:409-412"},
    {"monster_army", 2, kAmmoRockets, 2, "soldier.qc:413-416"},
    {"monster_army", 3, kAmmoCells, 5, "soldier.qc:417-420"},
    {"monster_army", 4, kAmmoNails, 5, "soldier.qc:421-424"},
    {"monster_army", 5, kAmmoNails, 5, "soldier.qc:421-424"},
    {"monster_enforcer", 0, kAmmoCells, 5, "enforcer.qc:730-734"},
    {"monster_enforcer", 1, kAmmoRockets, 2, "enforcer.qc:718-721"},
    {"monster_enforcer", 2, kAmmoRockets, 2, "enforcer.qc:722-725"},
    {"monster_enforcer", 3, kAmmoNails, 5, "enforcer.qc:726-729"},
    {"monster_enforcer", 4, kAmmoCells, 5, "enforcer.qc:730-733"},
    {"monster_enforcer", 5, kAmmoNails, 5, "enforcer.qc:726-729"},
    {"monster_ogre", 0, kAmmoRockets, 2, "ogre.qc:1148-1152"},
    {"monster_ogre", 1, kAmmoNails, 5, "ogre.qc:1132-1135"},
    {"monster_ogre", 2, kAmmoNails, 5, "ogre.qc:1136-1139"},
    {"monster_ogre", 3, kAmmoRockets, 2, "ogre.qc:1140-1143"},
    {"monster_ogre", 4, kAmmoRockets, 2, "ogre.qc:1144-1147"},
    {"monster_ogre_marksman", 0, kAmmoRockets, 2, "ogre.qc:1148-1152, 1513"},
    {"monster_ogre_marksman", 1, kAmmoNails, 5, "ogre.qc:1132-1135, 1513"},
    {"monster_ogre_marksman", 2, kAmmoNails, 5, "ogre.qc:1136-1139, 1513"},
    {"monster_ogre_marksman", 3, kAmmoRockets, 2, "ogre.qc:1140-1143, 1513"},
    {"monster_ogre_marksman", 4, kAmmoRockets, 2, "ogre.qc:1144-1147, 1513"},
};

// item_backpack: DEFAULT (1) sets every kind; SHELLS, NAILS, ROCKETS and
// CELLS (2, 4, 8, 16) their own where its ammo_* key is 0 (items.qc:
// 2312-2316, 2397-2432).
constexpr BackpackRow kBackpacks[] = {
    {"item_backpack", 1, {2, 4, 8, 16}, {10, 12, 2, 3}, "items.qc:2312-2316, 2397-2432"},
};

// item_health: H_ROTTEN tested first (items.qc:249, 282).
constexpr GiftRow kHealth[] = {
    {"item_health", 1, 15, "items.qc:275"},
    {"item_health", 2, 100, "items.qc:307"},
    {"item_health", 0, 25, "items.qc:333"},
    {"item_health_vial", 0, 5, "items.qc:361"},
};

constexpr GiftRow kArmor[] = {
    {"item_armor1", 0, 100, "items.qc:524-525"},
    {"item_armor2", 0, 150, "items.qc:530-531"},
    {"item_armorInv", 0, 200, "items.qc:536-537"},
    {"item_armor_shard", 0, 5, "items.qc:471, 481"},
};

}  // namespace

// The start: 25 shells and 100 health (SetNewParms, client.qc:49-71).
constexpr BalanceRows kProgsDumpBalance = {rows_of(kMonsterHealth), rows_of(kLeftOut), rows_of(kAmmo),
                                           rows_of(kWeapons),       rows_of(kDrops),   rows_of(kBackpacks),
                                           rows_of(kHealth),        rows_of(kArmor),   {25, 0, 0, 0},
                                           100, 0,                     true};

}  // namespace tallymap
