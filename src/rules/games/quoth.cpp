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
    monster_row("monster_fish", "the base game's, Quake-Tools qcc/v101qc/monsters.qc:203-252").killing(2),
    monster_row("monster_zombie", "the base game's, Quake-Tools qcc/v101qc/zombie.qc:526-530").with_flags(1).killing(0),
    secret_row("trigger_secret", "the base game's, Quake-Tools qcc/v101qc/triggers.qc:214-216"),
};
static_assert(rows_in_order(kRows), "rows by class");

}  // namespace

constexpr GameRules kQuothRules = [] {
  GameRules game;
  game.name = "quoth";
  game.placing.not_in_coop = 4096;
  game.placing.coop_only = 8192;
  game.quothflags = true;
  game.rules = rules_of(kRows);
  game.monsters_by_prefix = true;
  return game;
}();

}  // namespace tallymap
