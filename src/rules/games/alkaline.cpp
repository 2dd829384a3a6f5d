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
#include "rules/games/alkaline_rows.inc"
};

}  // namespace

constexpr GameRules kAlkalineRules =
    game_row("alkaline", rules_of(kRows), list_of(kClasses, "github.com/fabiolimamp/alkaline 9f361fd, progs.src"))
        .coop_bits(4096, 8192)
        .spawning(64, 32768, 262144)
        // target to target4 reach a targetname alone, killtarget a
        // targetname2 too (subs.qc:681-691).
        .naming_by(1u << kTargetnameKey, 1u << kTargetnameKey | 1u << kTargetname2Key)
        .targeting_by(1u << kTargetKey | 1u << kTarget2Key | 1u << kTarget3Key | 1u << kTarget4Key | 1u << kKillTargetKey);

}  // namespace tallymap
