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
