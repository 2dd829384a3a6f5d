// Arcane Dimensions 1.80 patch 1 (github.com/SimsOCallaghan/ArcaneDimensions
// at 320f1ce; lines below are of its files), read class by class.
//
// Placement: the keys nightmare 1 (nightmare only) and cooponly 1 or -1
// (check_nightmare, check_coop: subs_soc.qc:503-555), tested by the classes
// that call them: every monster in monster_checkspawn (monsters.qc:
// 1103-1116), after it removes itself in deathmatch, every item in
// item_start (items.qc:581-582), the brush triggers as they turn on
// (triggers_states.qc:261-262), and the others listed below. Kills:
// monster_start counts one (monsters.qc:1122-1206): a delayed spawn (64)
// without a targetname is removed, nomonstercount or delaymonstercount
// above 0 keep it out, and monster_spawn, which runs at load for a monster
// that is no delayed spawn, counts one more for any delaymonstercount
// other than 0 (monsters.qc:752-758). Secrets: trigger_secret counts at its
// spawn (triggers.qc:330-331), before its keys only hide it.
#include "rules/games/games.h"

namespace tallymap {
namespace {

constexpr std::string_view kClasses[] = {
#include "rules/classes/ad.inc"
};

constexpr const char* kPlacingPrefixes[] = {"monster_", nullptr};
// The classes beside the monsters that test the keys at load (§5.1 of the
// reading: item_start's, the brush triggers', and the direct callers).
constexpr const char* kPlacingClasses[] = {
    "func_bob", "func_bossgate", "func_button", "func_door", "func_door_secret", "func_episodegate",
    "func_grapplehook", "func_illusionary", "func_insidevolume", "func_laser", "func_plat", "func_pressureswitch",
    "func_pushable", "func_togglewall", "func_wall", "item_armor1", "item_armor2", "item_armorInv",
    "item_artifact_airtank", "item_artifact_blastbelt", "item_artifact_cross", "item_artifact_envirosuit",
    "item_artifact_invisibility", "item_artifact_invulnerability", "item_artifact_jumpboots",
    "item_artifact_lavashield", "item_artifact_nail_piercer", "item_artifact_sharp_shooter",
    "item_artifact_super_damage", "item_artifact_tomeofpower", "item_artifact_trinity", "item_artifact_wetsuit",
    "item_backpack", "item_backpack_armour", "item_cells", "item_custom", "item_health", "item_healthgem",
    "item_healthvial", "item_key1", "item_key2", "item_keyx", "item_plasma", "item_rockets", "item_shells",
    "item_sigil", "item_spikes", "misc_bob", "trigger_cdtrack", "trigger_changelevel", "trigger_clientmsg",
    "trigger_counter", "trigger_doorstate", "trigger_drolejump", "trigger_engine", "trigger_explode",
    "trigger_fallspeed", "trigger_fog", "trigger_giveitems", "trigger_gravity", "trigger_itemrespawnupd",
    "trigger_ladder", "trigger_lightstyle", "trigger_mapvar_multiple", "trigger_maxhp", "trigger_monsterattack",
    "trigger_monsterdrop", "trigger_monsterjump", "trigger_monsterkill", "trigger_monstermovespeed",
    "trigger_monsternojump", "trigger_monsterpassivestate", "trigger_monsterturret", "trigger_multiple",
    "trigger_nomonjump", "trigger_once", "trigger_playerparticles", "trigger_push", "trigger_relay", "trigger_rune",
    "trigger_secret", "trigger_setskill", "trigger_skybox", "trigger_skyfog", "trigger_takeartifact",
    "trigger_timer", "trigger_velocity", "weapon_axe", "weapon_grenadelauncher", "weapon_hammer", "weapon_lightning",
    "weapon_nailgun", "weapon_plasmagun", "weapon_rocketlauncher", "weapon_shotgun", "weapon_supernailgun",
    "weapon_supershotgun", "weapon_upgrade_axe", "weapon_upgrade_ghook", "weapon_upgrade_lg", "weapon_upgrade_ssg",
    nullptr};

// func_skill tests check_coop alone (func.qc:1116).
constexpr PlacingBits kCooponlyKey = [] {
  PlacingBits bits;
  bits.cooponly_key = true;
  return bits;
}();

// Rows of the reading: the monsters that follow monster_start, and those
// that depart. monster_pyro tests no key; monster_justice and its baron
// call no monster_checkspawn at all, and stay in deathmatch. A minion
// placed to precache its kind never reaches monster_start. The bosses
// count themselves: always, or with a targetname, or with one and without
// the keys that keep a monster out. A touchless secret (1) with no
// targetname and no health is hidden and uncounted.
constexpr ClassRule kRows[] = {
#include "rules/games/ad_rows.inc"
};

}  // namespace

constexpr GameRules kArcaneDimensionsRules =
    game_row("ad", rules_of(kRows), list_of(kClasses, "github.com/SimsOCallaghan/ArcaneDimensions 320f1ce, progs.src"))
        .reading_nightmare_and_cooponly()
        .placing_only(kPlacingPrefixes, kPlacingClasses)
        .removing_unless_named(64)
        .reading_monster_count_keys()
        // SUB_UseTargets fires target, target2 and killtarget (subs.qc:387-457);
        // monsters fire deathtarget as they die.
        .targeting_by(1u << kTargetKey | 1u << kTarget2Key | 1u << kKillTargetKey);

}  // namespace tallymap
