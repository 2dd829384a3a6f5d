// Alkaline (github.com/fabiolimamp/alkaline at 9f361fd, 1.2.4b; lines below
// are of its files), read class by class.
//
// Placement: SUB_InitEntity, which each class calls itself (subs.qc:6-28,
// defs_consts.qc:285-286): 4096 not in coop, 8192 only in coop (so not in
// deathmatch). Kills: monster_start (monsters.qc:155-175) counts one; a
// trigger-spawned monster (64) counts at the start unless it counts on
// spawn (32768); a spawner (262144) never starts as a monster and counts
// its totalspawncount at the start unless it counts on spawn
// (monster_spawner_updatecounter, monsters.qc:505-509). Each monster
// removes itself in deathmatch first. Secrets: trigger_secret, in every
// mode (triggers.qc:355-359).
#include "rules/games/games.h"

namespace tallymap {
namespace {

constexpr std::string_view kClasses[] = {
#include "rules/classes/alkaline.inc"
};
static_assert(names_in_order(kClasses), "the script writes the classes in byte order");

// trigger_relay keeps bits of its own: 16384 not in coop, 32768 only in
// coop (subs.qc:7-16), and 4096 and 8192 are not on hard and not on
// nightmare, by the skill read at worldspawn (triggers.qc:313-320).
constexpr PlacingBits kRelayBits = [] {
  PlacingBits bits;
  bits.not_in_coop = 16384;
  bits.coop_only = 32768;
  bits.not_on_hard_only = 4096;
  bits.not_on_nightmare_only = 8192;
  return bits;
}();

constexpr ClassRule kRows[] = {
    class_row("ambient_comp_hum", "misc.qc:1226").testing(kNoPlacingBits),
    class_row("ambient_drip", "misc.qc:1224").testing(kNoPlacingBits),
    class_row("ambient_drone", "misc.qc:1220").testing(kNoPlacingBits),
    class_row("ambient_fire", "misc.qc:1236").testing(kNoPlacingBits),
    class_row("ambient_flouro_buzz", "misc.qc:1222").testing(kNoPlacingBits),
    class_row("ambient_general", "misc.qc:1215").testing(kNoPlacingBits),
    class_row("ambient_light_buzz", "misc.qc:1230").testing(kNoPlacingBits),
    class_row("ambient_suck_wind", "misc.qc:1218").testing(kNoPlacingBits),
    class_row("ambient_swamp1", "misc.qc:1232").testing(kNoPlacingBits),
    class_row("ambient_swamp2", "misc.qc:1234").testing(kNoPlacingBits),
    class_row("ambient_thunder", "misc.qc:1228").testing(kNoPlacingBits),
    class_row("event_lightning", "monsters/boss.qc:500").testing(kNoPlacingBits),
    class_row("info_notnull", "lights.qc:21").testing(kNoPlacingBits),
    class_row("info_null", "lights.qc:13").testing(kNoPlacingBits),
    // Removed unless the developer cvar is set.
    class_row("info_player_start_test", "client_level.qc:850-855").removed_in(kEveryMode),
    class_row("misc_bob", "func_bob.qc:180").testing(kNoPlacingBits),
    class_row("misc_bobbing", "func_bob.qc:472").testing(kNoPlacingBits),
    class_row("misc_noisemaker", "misc.qc:1256").testing(kNoPlacingBits),
    // A pacifist: pacifist_start counts only a scientist that counts on
    // spawn and is not trigger-spawned, and has no spawner branch
    // (monsters.qc:177-198).
    class_row("misc_scientist", "misc_scientist.qc:339-406; monsters.qc:186-189").with_flags(64).removed_in(kDeathmatchMode),
    monster_row("misc_scientist", "misc_scientist.qc:339-406; monsters.qc:192").with_flags(32768).counted(CountRule::kAlways),
    class_row("misc_scientist", "misc_scientist.qc:339-406; monsters.qc:177-198").removed_in(kDeathmatchMode),
    monster_row("monster_arachnofloyd", "monsters/arachnofloyd.qc:473-474: walkmonster_start as a think at load"),
    monster_row("monster_armagon", "monsters/armagon.qc:903, 894"),
    monster_row("monster_army", "monsters/soldier.qc:481, 394"),
    monster_row("monster_axegrunt", "monsters/axegrunt.qc:395, 386"),
    monster_row("monster_bambler", "monsters/bambler.qc:310, 301"),
    monster_row("monster_banshee", "monsters/monster_banshee.qc:557, 548"),
    // Chthon and Shub add one themselves, past monster_start and the
    // spawner's counter (boss.qc:412, oldone.qc:285).
    monster_row("monster_boss", "monsters/boss.qc:392-415").counted(CountRule::kAlways),
    monster_row("monster_centurion", "monsters/centurion.qc:516, 507"),
    monster_row("monster_demon1", "monsters/demon.qc:488, 444"),
    monster_row("monster_dog", "monsters/dog.qc:378, 369"),
    monster_row("monster_dreadnaught", "monsters/dread.qc:385, 375"),
    monster_row("monster_drone", "monsters/drone.qc:405, 396"),
    monster_row("monster_edie", "monsters/edie.qc:859, 850"),
    monster_row("monster_eel", "monsters/eel.qc:250, 241"),
    monster_row("monster_enforcer", "monsters/enforcer.qc:321, 312"),
    monster_row("monster_fish", "monsters/fish.qc:207, 197"),
    // Rolling (2) or asleep (4), not a spawner: a think at load adds one,
    // whatever 64 and 32768 say (floyd.qc:478-506).
    monster_row("monster_floyd", "monsters/floyd.qc:631-634").with_flags(262144),
    monster_row("monster_floyd", "monsters/floyd.qc:548-549, 478-483").with_flags(2).counted(CountRule::kAlways),
    monster_row("monster_floyd", "monsters/floyd.qc:568-569, 485-506").with_flags(4).counted(CountRule::kAlways),
    monster_row("monster_floyd", "monsters/floyd.qc:572-590"),
    monster_row("monster_frogman", "monsters/monster_frogman.qc:387, 378"),
    // Never calls SUB_InitEntity: 4096 and 8192 mean nothing to it.
    monster_row("monster_grenadeprobe", "monsters/monster_probe.qc:700-737").testing(kNoPlacingBits),
    monster_row("monster_guardian", "monsters/guardian.qc:807, 790"),
    monster_row("monster_hell_knight", "monsters/hknight.qc:465, 456"),
    monster_row("monster_hunter", "monsters/hunter.qc:896, 887"),
    monster_row("monster_kamikaze", "monsters/kamikaze.qc:430, 420"),
    monster_row("monster_knight", "monsters/knight.qc:301, 292"),
    monster_row("monster_me", "monsters/megaenforcer.qc:680, 668"),
    monster_row("monster_mutant", "monsters/demon.qc:540, 479"),
    monster_row("monster_nailgrunt", "monsters/soldier.qc:436, 427"),
    monster_row("monster_ogre", "monsters/ogre.qc:753-795"),
    monster_row("monster_ogre_marksman", "monsters/ogre.qc:838, 828"),
    monster_row("monster_ogreb", "monsters/ogre_berserker.qc:503, 494"),
    monster_row("monster_oldone", "monsters/oldone.qc:252-286").counted(CountRule::kAlways),
    monster_row("monster_probe", "monsters/monster_probe.qc:740, 689"),
    monster_row("monster_rider", "monsters/monster_rider.qc:552, 543"),
    monster_row("monster_scourge", "monsters/centroid.qc:509, 500"),
    monster_row("monster_shalrath", "monsters/shalrath.qc:476, 467"),
    monster_row("monster_shambler", "monsters/shambler.qc:438, 428"),
    monster_row("monster_spawn", "monsters/spawn.qc:227, 217"),
    monster_row("monster_spiderbot", "monsters/spider.qc:137, 128"),
    monster_row("monster_super_enforcer", "monsters/lieutenant.qc:265-320"),
    monster_row("monster_tarbaby", "monsters/spawn.qc:258-260, by monster_spawn"),
    monster_row("monster_tormentor", "monsters/tormentor.qc:652, 642"),
    monster_row("monster_wizard", "monsters/wizard.qc:479, 470"),
    // A crucified zombie (1) never reaches walkmonster_start.
    monster_row("monster_zombie", "monsters/zombie.qc:47, 505-508").with_flags(1).killing(0),
    monster_row("monster_zombie", "monsters/zombie.qc:528, 510"),
    monster_row("monster_zombie2", "monsters/zombie2.qc:474, 465"),
    class_row("noclass", "items.qc:137").testing(kNoPlacingBits),
    class_row("play_sound", "misc.qc:1396").testing(kNoPlacingBits),
    class_row("trigger_relay", "subs.qc:7-16; triggers.qc:313-320").testing(kRelayBits),
    secret_row("trigger_secret", "triggers.qc:355-359"),
    class_row("viewthing", "misc.qc:570").testing(kNoPlacingBits),
    class_row("worldspawn", "world.qc:76").testing(kNoPlacingBits),
};
static_assert(rows_in_order(kRows), "rows by class");

}  // namespace

constexpr GameRules kAlkalineRules = [] {
  GameRules game;
  game.name = "alkaline";
  game.placing.not_in_coop = 4096;
  game.placing.coop_only = 8192;
  game.spawn_triggered = 64;
  game.count_on_spawn = 32768;
  game.spawner = 262144;
  game.rules = rules_of(kRows);
  game.classes = list_of(kClasses, "github.com/fabiolimamp/alkaline 9f361fd, progs.src");
  // target to target4 reach a targetname alone, killtarget a targetname2
  // too (subs.qc:681-691).
  game.name_keys = 1u << kTargetnameKey;
  game.kill_name_keys = 1u << kTargetnameKey | 1u << kTargetname2Key;
  game.target_keys = 1u << kTargetKey | 1u << kTarget2Key | 1u << kTarget3Key | 1u << kTarget4Key | 1u << kKillTargetKey;
  return game;
}();

}  // namespace tallymap
