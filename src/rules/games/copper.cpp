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
#include "rules/games/games.h"

namespace tallymap {
namespace {

constexpr std::string_view kClasses[] = {
#include "rules/classes/copper.inc"
};
static_assert(names_in_order(kClasses), "the script writes the classes in byte order");

// A super secret counts only once it is found (triggers.qc:593-600).
constexpr std::int32_t kSuperSecret = 2;

constexpr ClassRule kRows[] = {
    // Player starts, lights and a few others never call SUB_ShouldSpawn.
    class_row("info_null", "misc.qc:9").testing(kNoPlacingBits),
    class_row("info_player_coop", "client.qc:2137-2146").testing(kNoPlacingBits),
    class_row("info_player_deathmatch", "client.qc:2101").testing(kNoPlacingBits),
    class_row("info_player_start", "client.qc:2001").testing(kNoPlacingBits),
    class_row("info_player_start2", "client.qc:2054").testing(kNoPlacingBits),
    // Removed unless spawnflags 1.
    class_row("info_player_start_test", "client.qc:2080-2088").with_flags(1).testing(kNoPlacingBits),
    class_row("info_player_start_test", "client.qc:2080-2088").testing(kNoPlacingBits).removed_in(kEveryMode),
    class_row("light", "lights.qc:147").testing(kNoPlacingBits),
    class_row("light_candle", "lights.qc:657").testing(kNoPlacingBits),
    class_row("light_flame_large_yellow", "lights.qc:581").testing(kNoPlacingBits),
    class_row("light_flame_small_white", "lights.qc:650").testing(kNoPlacingBits),
    class_row("light_flame_small_yellow", "lights.qc:635").testing(kNoPlacingBits),
    class_row("light_fluoro", "lights.qc:372").testing(kNoPlacingBits),
    class_row("light_fluorospark", "lights.qc:423").testing(kNoPlacingBits),
    class_row("light_globe", "lights.qc:468").testing(kNoPlacingBits),
    class_row("light_torch_small_walltorch", "lights.qc:528").testing(kNoPlacingBits),
    monster_row("monster_army", "m_soldier.qc:341-369"),
    // Chthon and Shub count themselves outside deathmatch, whatever 16,
    // count and targetname say.
    monster_row("monster_boss", "m_boss.qc:390-429 (416)").counted(CountRule::kAlways),
    monster_row("monster_demon1", "m_demon.qc:614-638"),
    monster_row("monster_dog", "m_dog.qc:398-420"),
    monster_row("monster_enforcer", "m_enforcer.qc:373-401"),
    monster_row("monster_fish", "m_fish.qc:373-393"),
    monster_row("monster_hell_knight", "m_hknight.qc:521-552"),
    monster_row("monster_knight", "m_knight.qc:292-315"),
    monster_row("monster_ogre", "m_ogre.qc:524-550"),
    monster_row("monster_ogre_marksman", "m_ogre.qc:554, by monster_ogre"),
    monster_row("monster_oldone", "m_oldone.qc:428-476 (475)").counted(CountRule::kAlways),
    monster_row("monster_shalrath", "m_shalrath.qc:384-409"),
    monster_row("monster_shambler", "m_shambler.qc:487-516"),
    monster_row("monster_tarbaby", "m_tarbaby.qc:355-376"),
    monster_row("monster_wizard", "m_wizard.qc:391-418"),
    // Crucified, by bit 1 or by SPAWN_CRUCIFIED (32768): no count, no
    // deathmatch removal, no monster_spawnsetup.
    monster_row("monster_zombie", "constants.qc:116; m_zombie.qc:634-644, 729-737, 760-766").with_flags(1).killing(0).removed_in(0),
    monster_row("monster_zombie", "constants.qc:116; m_zombie.qc:634-644, 729-737, 760-766").with_flags(32768).killing(0).removed_in(0),
    monster_row("monster_zombie", "m_zombie.qc:725-765"),
    class_row("noclass", "misc.qc:852").testing(kNoPlacingBits),
    class_row("target_heal", "misc.qc:348").testing(kNoPlacingBits),
    class_row("target_music", "sound.qc:482").testing(kNoPlacingBits),
    class_row("target_secret", "triggers.qc:616-620, 670-679").with_flags(kSuperSecret).removed_in(kDeathmatchMode),
    secret_row("target_secret", "triggers.qc:614-622, 670-679").removed_in(kDeathmatchMode),
    class_row("target_setskill", "triggers.qc:799").testing(kNoPlacingBits),
    class_row("target_sound", "sound.qc:451").testing(kNoPlacingBits),
    class_row("test_spin6", "test.qc:10").testing(kNoPlacingBits),
    class_row("test_spin7", "test.qc:17").testing(kNoPlacingBits),
    class_row("testplayerstart", "client.qc:2090").testing(kNoPlacingBits),
    class_row("testspin", "test.qc:1").testing(kNoPlacingBits),
    class_row("trigger_onlyregistered", "triggers.qc:870").testing(kNoPlacingBits),
    class_row("trigger_secret", "triggers.qc:616-620, 705-717").with_flags(kSuperSecret).removed_in(kDeathmatchMode),
    secret_row("trigger_secret", "triggers.qc:614-622, 705-717").removed_in(kDeathmatchMode),
    class_row("trigger_secret_box", "triggers.qc:616-620, 742-749").with_flags(kSuperSecret).removed_in(kDeathmatchMode),
    secret_row("trigger_secret_box", "triggers.qc:614-622, 742-749").removed_in(kDeathmatchMode),
    class_row("viewthing", "misc.qc:838").testing(kNoPlacingBits),
    class_row("worldspawn", "world.qc:209").testing(kNoPlacingBits),
};
static_assert(rows_in_order(kRows), "rows by class");

}  // namespace

constexpr GameRules kCopperRules = [] {
  GameRules game;
  game.name = "copper";
  game.placing.not_in_coop = 8192;
  game.placing.coop_only = 4096;
  game.removed_unless_named = 16;
  game.counts_by_count_key = true;
  game.rules = rules_of(kRows);
  game.classes = list_of(kClasses, "github.com/itslunaranyo/copper 56c09fc, progs.src");
  // Targets by four keys (defs.qc:185-186, 285-288).
  game.target_keys = 1u << kTargetKey | 1u << kTarget2Key | 1u << kTarget3Key | 1u << kTarget4Key | 1u << kKillTargetKey;
  return game;
}();

}  // namespace tallymap
