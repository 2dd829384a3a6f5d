// The base game: id's QuakeC 1.01 (github.com/id-Software/Quake-Tools at
// c0d1b91, qcc/v101qc; lines below are of its files). Read class by class
// to where each one counts or removes itself.
//
// Placement: the engine's bits alone; no spawn function tests coop or
// skill. Kills: walkmonster_start, flymonster_start and swimmonster_start
// count one (monsters.qc:146, 199, 251), and every monster's spawn
// function removes itself in deathmatch before it counts. Secrets: each
// trigger_secret counts one at its spawn, in every mode (triggers.qc:216).
#include "rules/games/games.h"

namespace tallymap {
namespace {

constexpr std::string_view kClasses[] = {
#include "rules/classes/quake.inc"
};

constexpr ModeMask kEverywhere = kEveryMode;

constexpr ClassRule kRows[] = {
#include "rules/games/quake_rows.inc"
};

}  // namespace

constexpr GameRules kQuakeRules =
    game_row("quake", rules_of(kRows), list_of(kClasses, "github.com/id-Software/Quake-Tools c0d1b91, qcc/v101qc/progs.src"));

}  // namespace tallymap
