// The 2021 rerelease's own progs (github.com/id-Software/quake-rerelease-qc
// at 7bcbd29, quakec/; lines below are of its files), read class by class.
//
// The base game's rules: placement by the engine's bits alone, and no
// spawn function tests coop or skill. Kills: walkmonster_start,
// flymonster_start and swimmonster_start count one (monsters.qc:151, 209,
// 264); a fish once, for swimmonster_start_go counts no more
// (monsters.qc:213-257); each monster removes itself in deathmatch first.
// Secrets: trigger_secret counts one at its spawn, in every mode
// (triggers.qc:229).
#include "rules/games/games.h"

namespace tallymap {
namespace {

constexpr std::string_view kClasses[] = {
#include "rules/classes/rerelease.inc"
};

constexpr ClassRule kRows[] = {
#include "rules/games/rerelease_rows.inc"
};

}  // namespace

constexpr GameRules kRereleaseRules = game_row(
    "rerelease", rules_of(kRows), list_of(kClasses, "github.com/id-Software/quake-rerelease-qc 7bcbd29, quakec/progs.src"));

}  // namespace tallymap
