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
