// Quake 2 (github.com/id-Software/Quake-2 at 372afde, game/; lines below
// are of its files), read class by class.
//
// Placement: SpawnEntities' own bits, as Quake's engine tests them
// (g_spawn.c:574-599): 2048 alone in deathmatch, else 256, 512 and 1024 by
// the skill, 1024 for hard and nightmare; the coop bit 4096 is commented
// out (587). Kills: monster_start counts each monster that is no good guy
// (g_monster.c:536-550), after every monster's spawn function freed it in
// deathmatch; a trigger-spawned one (2) too, before it is hidden. Secrets:
// target_secret, freed in deathmatch (g_target.c:166-177).
#include "rules/games/games.h"

namespace tallymap {
namespace {

constexpr std::string_view kClasses[] = {
#include "rules/classes/quake2.inc"
};

constexpr ClassRule kRows[] = {
#include "rules/games/quake2_rows.inc"
};

}  // namespace

constexpr GameRules kQuake2Rules =
    game_row("quake2", rules_of(kRows),
             list_of(kClasses, "github.com/id-Software/Quake-2 372afde, game/g_items.c and game/g_spawn.c"))
        // G_UseTargets fires killtarget, target and (for a few) pathtarget
        // and combattarget (g_utils.c:180-224): target and killtarget as
        // the checks read them.
        .targeting_by(1u << kTargetKey | 1u << kKillTargetKey);

}  // namespace tallymap
