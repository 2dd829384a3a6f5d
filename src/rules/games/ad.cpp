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
static_assert(names_in_order(kClasses), "the script writes the classes in byte order");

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
    class_row("func_skill", "func.qc:1116").testing(kCooponlyKey),
    monster_row("monster_army", "mon_soldier.qc:345, 426"),
    monster_row("monster_army_grenade", "mon_soldier.qc:460"),
    monster_row("monster_army_plasma", "mon_soldier.qc:487"),
    monster_row("monster_army_rocket", "mon_soldier.qc:430"),
    monster_row("monster_baron", "mon_bossjudicator.qc:2352, as monster_justice").testing(kNoPlacingBits).removed_in(0),
    monster_row("monster_base_enforcer", "mon_enforcer.qc:323-365").testing(kNoPlacingBits).removed_in(0),
    monster_row("monster_bob", "mon_jim.qc:607"),
    monster_row("monster_boglord", "mon_bossboglord.qc:446, 593"),
    monster_row("monster_boil", "mon_boil.qc:340, 470"),
    monster_row("monster_boss", "mon_bossidchthon.qc:361, 416").counted(CountRule::kAlways),
    monster_row("monster_centurion", "mon_centurion.qc:256"),
    monster_row("monster_chthon", "mon_bossxxchthon.qc:599-614").counted(CountRule::kIfNamedAndCounted),
    monster_row("monster_dcrossbow", "mon_dcrossbow.qc:636"),
    monster_row("monster_death_guard", "mon_dguardquoth.qc:325"),
    monster_row("monster_death_knight", "mon_dknight.qc:770"),
    monster_row("monster_death_lord", "mon_dlord.qc:449"),
    monster_row("monster_defender", "mon_enforcer.qc:414"),
    monster_row("monster_deflector", "mon_deflector.qc:680"),
    monster_row("monster_demon1", "mon_demon.qc:256, 347"),
    monster_row("monster_dfury", "mon_dfury.qc:714"),
    monster_row("monster_dguard", "mon_dguard.qc:468"),
    monster_row("monster_dknight", "mon_dknight.qc:713-746").with_flags(4096).killing(0),
    monster_row("monster_dknight", "mon_dknight.qc:632, 757"),
    monster_row("monster_dknightghost", "mon_dknight.qc:762-766").killing(0),
    monster_row("monster_dog", "mon_dog.qc:364, 430"),
    monster_row("monster_dprince", "mon_dprince.qc:574"),
    monster_row("monster_drole", "mon_drole.qc:437"),
    monster_row("monster_dsergeant", "mon_dsergeant.qc:534"),
    monster_row("monster_edie", "mon_freddie.qc:569"),
    monster_row("monster_eel", "mon_eel.qc:160"),
    monster_row("monster_eidolon", "mon_bosseidolon.qc:1092-1098").counted(CountRule::kIfNamed),
    monster_row("monster_eliminator", "mon_enforcer.qc:457"),
    monster_row("monster_enforcer", "mon_enforcer.qc:369, 365"),
    monster_row("monster_firetopboss", "mon_bossfiretop.qc:333, 385").counted(CountRule::kAlways),
    monster_row("monster_fish", "mon_fish.qc:213, 282"),
    monster_row("monster_floyd", "mon_floyd.qc:449"),
    monster_row("monster_freddie", "mon_freddie.qc:469"),
    monster_row("monster_fumigator", "mon_pyro.qc:411"),
    monster_row("monster_gargoyle", "mon_gargoyle.qc:385, 444, 527"),
    monster_row("monster_gaunt", "mon_gaunt.qc:416, 468, 514"),
    monster_row("monster_golem", "mon_golem.qc:600"),
    monster_row("monster_gug", "mon_bossboglord.qc:598"),
    monster_row("monster_hell_knight", "mon_hknight.qc:618, 789"),
    monster_row("monster_hell_pointknight", "mon_hknight.qc:837-842").with_key(kTargetKey, KeyCondition::kNotGiven).killing(0).removed_in(kEveryMode),
    monster_row("monster_hell_pointknight", "mon_hknight.qc:825, 844, as monster_hell_knight"),
    monster_row("monster_hogre", "mon_hogre.qc:405"),
    monster_row("monster_hogreham", "mon_hogreham.qc:380"),
    monster_row("monster_hogremac", "mon_hogremac.qc:412"),
    monster_row("monster_icegolem", "mon_bossicegolem.qc:1161-1167").counted(CountRule::kIfNamed),
    monster_row("monster_jim", "mon_jim.qc:507"),
    monster_row("monster_judgeminion", "mon_gaunt.qc:457-465").killing(0),
    monster_row("monster_judicator", "mon_bossjudicator.qc:2192-2210").counted(CountRule::kIfNamedAndCounted),
    monster_row("monster_juggernaut", "mon_seeker.qc:812"),
    monster_row("monster_justice", "mon_bossjudicator.qc:2223-2348").testing(kNoPlacingBits).removed_in(0),
    monster_row("monster_knight", "mon_knight.qc:419, 558"),
    monster_row("monster_lostsoul", "mon_lostsoul.qc:530, 561, 620"),
    monster_row("monster_mammoth", "mon_bossmammoth.qc:2207-2213").counted(CountRule::kIfNamed),
    monster_row("monster_minotaur", "mon_minotaur.qc:705"),
    monster_row("monster_minotaurminion", "mon_gargoyle.qc:433-441").killing(0),
    monster_row("monster_mummy", "mon_zombie.qc:741-751: never crucified"),
    monster_row("monster_nour", "mon_bossnour.qc:1187-1228").with_flags(2).counted(CountRule::kIfNamedAndCounted),
    monster_row("monster_nour", "mon_bossnour.qc:1085, 1228"),
    monster_row("monster_nourminion", "mon_wizard.qc:291-299").killing(0),
    monster_row("monster_ogre", "mon_ogre.qc:505, 569"),
    monster_row("monster_ogre_fishing", "mon_ogrextra.qc:175, 260"),
    monster_row("monster_ogre_fishing_ghost", "mon_ogrextra.qc:264-273").killing(0),
    monster_row("monster_ogre_flak", "mon_ogre.qc:577, by monster_ogre"),
    monster_row("monster_ogre_marksman", "mon_ogre.qc:573, by monster_ogre"),
    monster_row("monster_oldone", "mon_bossidshub.qc:284, 344").counted(CountRule::kAlways),
    monster_row("monster_polyp", "mon_gaunt.qc:566"),
    monster_row("monster_pyro", "mon_pyro.qc:337-339, 405").testing(kNoPlacingBits),
    monster_row("monster_scorpion", "mon_scorpion.qc:366, 441, 494"),
    monster_row("monster_seeker", "mon_seeker.qc:676"),
    monster_row("monster_sentinel", "mon_sentinel.qc:218"),
    monster_row("monster_shalrath", "mon_shalrath.qc:327, 402"),
    monster_row("monster_shalrathminion", "mon_voreling.qc:552-560").killing(0),
    monster_row("monster_shambler", "mon_shambler.qc:465, 562"),
    monster_row("monster_shub", "mon_bossxxshub.qc:508-515").counted(CountRule::kIfNamed),
    monster_row("monster_shubupsd", "mon_bossxxshub.qc:528-539, as monster_shub").counted(CountRule::kIfNamed),
    monster_row("monster_skullwiz", "mon_skullwiz.qc:740, 853"),
    monster_row("monster_skullwizminion", "mon_lostsoul.qc:551-558").killing(0),
    monster_row("monster_spider", "mon_spider.qc:546, 616, 695"),
    monster_row("monster_steelclaw", "mon_steelclaw.qc:323"),
    monster_row("monster_swampling", "mon_swampling.qc:513, 623"),
    monster_row("monster_sweeper", "mon_sweeper.qc:647"),
    monster_row("monster_sword", "mon_invsword.qc:176"),
    monster_row("monster_tarbaby", "mon_tarbaby.qc:267, 330"),
    monster_row("monster_turretbal", "mon_turretbal.qc:716"),
    monster_row("monster_vermis", "mon_bossnour.qc:1233-1244, as monster_nour with 2").counted(CountRule::kIfNamedAndCounted),
    monster_row("monster_voreling", "mon_voreling.qc:511, 563, 641"),
    monster_row("monster_wizard", "mon_wizard.qc:245, 302, 346"),
    monster_row("monster_wraith", "mon_wraith.qc:804"),
    monster_row("monster_wraithminion", "mon_spider.qc:605-613").killing(0),
    monster_row("monster_wraithminion2", "mon_scorpion.qc:431-438").killing(0),
    monster_row("monster_xmas_elf", "mon_xmas_elf.qc:336"),
    monster_row("monster_xmas_raindeer", "mon_xmas_raindeer.qc:279-281, 230-243").with_flags(2).killing(0),
    monster_row("monster_xmas_raindeer", "mon_xmas_raindeer.qc:248, 317"),
    monster_row("monster_xmas_santa", "mon_xmas_santa.qc:424-438").with_flags(2).killing(0),
    monster_row("monster_xmas_santa", "mon_xmas_santa.qc:334, 462"),
    monster_row("monster_xmas_snowman", "mon_xmas_snowman.qc:213"),
    monster_row("monster_zombie", "mon_zombie.qc:650-657, 707, 599-634").with_flags(1).killing(0),
    monster_row("monster_zombie", "mon_zombie.qc:640, 733"),
    monster_row("monster_zombiek", "mon_zombiek.qc:798"),
    secret_row("trigger_secret", "triggers.qc:318; triggers_states.qc:418-431").with_flags(1).with_key(kTargetnameKey, KeyCondition::kGiven).counted_after(kNoPlacingBits),
    secret_row("trigger_secret", "triggers.qc:318; triggers_states.qc:418-431").with_flags(1).with_key(kHealthKey, KeyCondition::kAtLeast, 1).counted_after(kNoPlacingBits),
    class_row("trigger_secret", "triggers.qc:318; triggers_states.qc:418-431: hidden, uncounted").with_flags(1),
    secret_row("trigger_secret", "triggers.qc:330-331; triggers_states.qc:259-262").counted_after(kNoPlacingBits),
};
static_assert(rows_in_order(kRows), "rows by class");

}  // namespace

constexpr GameRules kArcaneDimensionsRules = [] {
  GameRules game;
  game.name = "ad";
  game.placing.nightmare_key = true;
  game.placing.cooponly_key = true;
  game.placing_prefixes = kPlacingPrefixes;
  game.placing_classes = kPlacingClasses;
  game.removed_unless_named = 64;
  game.monster_count_keys = true;
  game.rules = rules_of(kRows);
  game.classes = list_of(kClasses, "github.com/SimsOCallaghan/ArcaneDimensions 320f1ce, progs.src");
  // SUB_UseTargets fires target, target2 and killtarget (subs.qc:387-457);
  // monsters fire deathtarget as they die.
  game.target_keys = 1u << kTargetKey | 1u << kTarget2Key | 1u << kKillTargetKey;
  return game;
}();

}  // namespace tallymap
