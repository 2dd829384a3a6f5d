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
static_assert(names_in_order(kClasses), "the script writes the classes in byte order");

constexpr ClassRule kRows[] = {
    class_row("air_bubbles", "misc.qc:400-407").removed_in(kDeathmatchMode),
    monster_row("monster_army", "grunt.qc:288-292, 332"),
    // Counts itself at its spawn (chthon.qc:328), dormant until used.
    monster_row("monster_boss", "chthon.qc:311-315, 328"),
    monster_row("monster_demon1", "fiend.qc:208-212, 245"),
    monster_row("monster_dog", "rottweiler.qc:350-354, 387"),
    monster_row("monster_enforcer", "enforcer.qc:345-349, 391"),
    monster_row("monster_fish", "rotfish.qc:184-188, 216; monsters.qc:264"),
    monster_row("monster_hell_knight", "hellknight.qc:440-444, 486"),
    monster_row("monster_knight", "knight.qc:254-258, 292"),
    monster_row("monster_ogre", "ogre.qc:493-497, 534"),
    monster_row("monster_ogre_marksman", "ogre.qc:537-540, by monster_ogre"),
    monster_row("monster_oldone", "shub.qc:316-320, 347"),
    // walkmonster_start as a think 0.1 to 0.2 s after load.
    monster_row("monster_shalrath", "vore.qc:236-240, 275-276"),
    monster_row("monster_shambler", "shambler.qc:387-391, 434"),
    monster_row("monster_tarbaby", "spawn.qc:206-210, 241"),
    monster_row("monster_wizard", "scrag.qc:416-420, 455"),
    // A crucified zombie (1) never reaches walkmonster_start.
    monster_row("monster_zombie", "zombie.qc:72, 497-501, 540-544").with_flags(1).killing(0),
    monster_row("monster_zombie", "zombie.qc:497-501, 546"),
    secret_row("trigger_secret", "triggers.qc:227-229"),
};
static_assert(rows_in_order(kRows), "rows by class");

}  // namespace

constexpr GameRules kRereleaseRules = [] {
  GameRules game;
  game.name = "rerelease";
  game.rules = rules_of(kRows);
  game.classes = list_of(kClasses, "github.com/id-Software/quake-rerelease-qc 7bcbd29, quakec/progs.src");
  return game;
}();

}  // namespace tallymap
