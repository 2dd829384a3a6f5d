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
#include "rules/games/games.h"

namespace tallymap {
namespace {

constexpr std::string_view kClasses[] = {
#include "rules/classes/progs_dump.inc"
};
static_assert(names_in_order(kClasses), "the script writes the classes in byte order");

constexpr ModeMask kCoopModes = 1u << kCoopEasy | 1u << kCoopNormal | 1u << kCoopHard | 1u << kCoopNightmare;
// I_AM_TURRET (defs.qc:1008): the classes that take no turret free
// themselves with an objerror, which Quakespasm survives: what they
// counted stays.
constexpr std::int32_t kTurret = 262144;
constexpr std::int32_t kTriggerSpawned = 8;

constexpr ClassRule kRows[] = {
    class_row("func_fall2", "func_fall2.qc:171").testing(kNoPlacingBits),
    class_row("info_focal_point", "cutscene.qc:685").testing(kNoPlacingBits),
    class_row("info_intermissiontext", "intermission.qc:26").testing(kNoPlacingBits),
    class_row("info_movie_camera", "cutscene.qc:632").testing(kNoPlacingBits),
    class_row("info_teleport_random", "triggers.qc:696").testing(kNoPlacingBits),
    class_row("item_backpack", "items.qc:2380-2384").removed_in(kDeathmatchMode),
    // Chthon, the second Chthon and Shub count themselves, trigger-spawned
    // or not, and a turret's objerror comes after their count.
    monster_row("monster_army", "soldier.qc:595-604, 665"),
    monster_row("monster_boss", "boss.qc:287-288, 309").with_flags(kTurret).counted(CountRule::kAlways).freed_after_count(),
    monster_row("monster_boss", "boss.qc:282-314").counted(CountRule::kAlways),
    monster_row("monster_boss2", "boss2.qc:461-462, 487").with_flags(kTurret).counted(CountRule::kAlways).freed_after_count(),
    monster_row("monster_boss2", "boss2.qc:456-491").counted(CountRule::kAlways),
    // A freed turret never runs monster_teleport_check (monsters.qc:128-129).
    monster_row("monster_demon1", "demon.qc:272-273; monsters.qc:128-129").with_flags(kTurret | kTriggerSpawned).killing(0).freed_after_count(),
    monster_row("monster_demon1", "demon.qc:272-273, 317").with_flags(kTurret).counted(CountRule::kAlways).freed_after_count(),
    monster_row("monster_demon1", "demon.qc:267-275, 317"),
    monster_row("monster_dog", "dog.qc:431-432; monsters.qc:128-129").with_flags(kTurret | kTriggerSpawned).killing(0).freed_after_count(),
    monster_row("monster_dog", "dog.qc:431-432, 476").with_flags(kTurret).counted(CountRule::kAlways).freed_after_count(),
    monster_row("monster_dog", "dog.qc:426-434, 476"),
    // A style of 6 and more is an objerror after the deathmatch test.
    monster_row("monster_enforcer", "enforcer.qc:921-922; monsters.qc:128-129").with_flags(kTriggerSpawned).with_key(kStyleKey, KeyCondition::kAtLeast, 6).killing(0).freed_after_count(),
    monster_row("monster_enforcer", "enforcer.qc:921-922, 1000").with_key(kStyleKey, KeyCondition::kAtLeast, 6).counted(CountRule::kAlways).freed_after_count(),
    monster_row("monster_enforcer", "enforcer.qc:911-916, 1000"),
    monster_row("monster_fish", "fish.qc:264-265; monsters.qc:128-129").with_flags(kTurret | kTriggerSpawned).killing(0).freed_after_count(),
    monster_row("monster_fish", "fish.qc:264-265, 305").with_flags(kTurret).counted(CountRule::kAlways).freed_after_count(),
    monster_row("monster_fish", "fish.qc:259-271, 305; monsters.qc:517"),
    monster_row("monster_hell_knight", "hknight.qc:630-635, 711"),
    monster_row("monster_knight", "knight.qc:330-331; monsters.qc:128-129").with_flags(kTurret | kTriggerSpawned).killing(0).freed_after_count(),
    monster_row("monster_knight", "knight.qc:330-331, 374").with_flags(kTurret).counted(CountRule::kAlways).freed_after_count(),
    monster_row("monster_knight", "knight.qc:325-333, 374"),
    monster_row("monster_ogre", "ogre.qc:1330-1335, 1397"),
    monster_row("monster_ogre_marksman", "ogre.qc:1461-1466, 1522"),
    monster_row("monster_oldone", "oldone.qc:262-263, 295").with_flags(kTurret).counted(CountRule::kAlways).freed_after_count(),
    monster_row("monster_oldone", "oldone.qc:257-296").counted(CountRule::kAlways),
    monster_row("monster_oldone2", "oldone2.qc:317-318, 366").with_flags(kTurret).counted(CountRule::kAlways).freed_after_count(),
    monster_row("monster_oldone2", "oldone2.qc:312-367").counted(CountRule::kAlways),
    // walkmonster_start as a think 0.1 to 0.2 s after load.
    monster_row("monster_shalrath", "shalrath.qc:334-339, 402-403"),
    monster_row("monster_shambler", "shambler.qc:626-631, 701"),
    // monster_spawn is monster_tarbaby under another name (spawn.qc:289-295).
    monster_row("monster_spawn", "spawn.qc:252-253, 289-295; monsters.qc:128-129").with_flags(kTurret | kTriggerSpawned).killing(0).freed_after_count(),
    monster_row("monster_spawn", "spawn.qc:252-253, 286, 289-295").with_flags(kTurret).counted(CountRule::kAlways).freed_after_count(),
    monster_row("monster_spawn", "spawn.qc:247-255, 286, 289-295"),
    monster_row("monster_tarbaby", "spawn.qc:252-253; monsters.qc:128-129").with_flags(kTurret | kTriggerSpawned).killing(0).freed_after_count(),
    monster_row("monster_tarbaby", "spawn.qc:252-253, 286").with_flags(kTurret).counted(CountRule::kAlways).freed_after_count(),
    monster_row("monster_tarbaby", "spawn.qc:247-255, 286"),
    monster_row("monster_wizard", "wizard.qc:494-495; monsters.qc:128-129").with_flags(kTurret | kTriggerSpawned).killing(0).freed_after_count(),
    monster_row("monster_wizard", "wizard.qc:494-495, 551").with_flags(kTurret).counted(CountRule::kAlways).freed_after_count(),
    monster_row("monster_wizard", "wizard.qc:489-497, 551"),
    // Crucified (1), and SPAWN_DEAD_CRUCIFIED (4), a corpse that never
    // reaches walkmonster_start; asleep (16), counted at walkmonster_start
    // and taken off again by zombie_start unless something targets it.
    monster_row("monster_zombie", "zombie.qc:56, 853-857").with_flags(1).killing(0),
    monster_row("monster_zombie", "zombie.qc:57, 858-862").with_flags(4).killing(0),
    monster_row("monster_zombie", "zombie.qc:58, 668-687").with_flags(16).counted(CountRule::kIfTargeted),
    monster_row("monster_zombie", "zombie.qc:795-804, 864"),
    // These remove themselves in deathmatch and in coop, and test no bit.
    class_row("target_autosave", "misc.qc:1672-1678").testing(kNoPlacingBits).removed_in(kDeathmatchMode | kCoopModes),
    class_row("target_setcount", "triggers.qc:1759").testing(kNoPlacingBits),
    class_row("target_setstate", "triggers.qc:1495").testing(kNoPlacingBits),
    class_row("target_textstory", "misc.qc:1856").testing(kNoPlacingBits),
    class_row("testplayerstart", "client.qc:383").testing(kNoPlacingBits),
    class_row("trigger_camera", "cutscene.qc:690-691, 721").testing(kNoPlacingBits).removed_in(kDeathmatchMode | kCoopModes),
    class_row("trigger_camera_point", "cutscene.qc:730").testing(kNoPlacingBits).removed_in(kDeathmatchMode | kCoopModes),
    class_row("trigger_cvarset", "cutscene.qc:929-930").testing(kNoPlacingBits).removed_in(kDeathmatchMode | kCoopModes),
    class_row("trigger_everything", "triggers.qc:1694").testing(kNoPlacingBits),
    class_row("trigger_filter", "triggers.qc:1666").testing(kNoPlacingBits),
    class_row("trigger_gocamera", "cutscene.qc:677").testing(kNoPlacingBits),
    // Counted before trigger_multiple's objerror may free it (spawnflags 2,
    // or health with 1): in the total, never to be found.
    secret_row("trigger_secret", "triggers.qc:238-243"),
    class_row("trigger_textstory", "misc.qc:1774").testing(kNoPlacingBits),
    class_row("worldspawn", "world.qc:323").testing(kNoPlacingBits),
};
static_assert(rows_in_order(kRows), "rows by class");

}  // namespace

constexpr GameRules kProgsDumpRules = [] {
  GameRules game;
  game.name = "progs_dump";
  game.placing.not_in_coop = 4096;
  game.placing.not_in_single_player = 8192;
  game.placing.not_on_hard_only = 32768;
  game.placing.not_on_nightmare_only = 65536;
  game.counted_only_if_targeted = kTriggerSpawned;
  game.rules = rules_of(kRows);
  game.classes = list_of(kClasses, "github.com/progs-dump-dev/progs_dump 0cf9a16, qc/progs.src");
  // Four names, and targets by eight keys (defs.qc:594-600, 880).
  game.name_keys = 1u << kTargetnameKey | 1u << kTargetname2Key | 1u << kTargetname3Key | 1u << kTargetname4Key;
  game.kill_name_keys = game.name_keys;
  game.target_keys = 1u << kTargetKey | 1u << kTarget2Key | 1u << kTarget3Key | 1u << kTarget4Key |
                     1u << kPainTargetKey | 1u << kKillTargetKey | 1u << kKillTarget2Key;
  return game;
}();

}  // namespace tallymap
