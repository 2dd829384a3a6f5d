// Quoth 2, whose progs are not public: what its entity definitions give
// (TrenchBroom's Quoth2.fgd, the Appearflags base class), and the base
// game's rules for the rest. Every class is taken as one it has.
//
// Placement: the quothflags key, ORed into the spawnflags; 4096 not in
// coop, 8192 only in coop. Kills: a monster_* class one, leaving
// deathmatch, and the base game's fish and crucified zombie.
#include "rules/games/games.h"

namespace tallymap {
namespace {

constexpr ClassRule kRows[] = {
#include "rules/games/quoth_rows.inc"
};

}  // namespace

constexpr GameRules kQuothRules =
    game_row("quoth", rules_of(kRows)).coop_bits(4096, 8192).reading_quothflags().counting_monsters_by_prefix();

}  // namespace tallymap
