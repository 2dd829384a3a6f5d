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
static_assert(names_in_order(kClasses), "the script writes the classes in byte order");

constexpr ModeMask kEverywhere = kEveryMode;

constexpr ClassRule kRows[] = {
    // Removes itself in deathmatch (misc.qc:399-403).
    class_row("air_bubbles", "misc.qc:399-403").removed_in(kDeathmatchMode),
    // Removes itself always (misc.qc:23-26).
    class_row("info_null", "misc.qc:23-26").removed_in(kEverywhere),
    // A light that nothing switches is the compiler's alone (misc.qc:61-65).
    class_row("light", "misc.qc:61-65").with_key(kTargetnameKey, KeyCondition::kNotGiven).removed_in(kEverywhere),
    monster_row("monster_army", "soldier.qc:265-269, 301"),
    // Counts itself at its spawn (boss.qc:300), though it shows only once used.
    monster_row("monster_boss", "boss.qc:284-288, 300"),
    monster_row("monster_demon1", "demon.qc:200-204, 231"),
    monster_row("monster_dog", "dog.qc:350-354, 380"),
    monster_row("monster_enforcer", "enforcer.qc:333-337, 368"),
    // Once in swimmonster_start, and again in swimmonster_start_go, the
    // think it sets at load (monsters.qc:212, 250-251).
    monster_row("monster_fish", "fish.qc:176-180, 202; monsters.qc:203-252").killing(2),
    monster_row("monster_hell_knight", "hknight.qc:419-423, 457"),
    monster_row("monster_knight", "knight.qc:257-261, 287"),
    monster_row("monster_ogre", "ogre.qc:437-441, 470"),
    monster_row("monster_ogre_marksman", "ogre.qc:473-476, by monster_ogre"),
    monster_row("monster_oldone", "oldone.qc:265-269, 291"),
    // walkmonster_start as a think 0.1 to 0.2 s after load (shalrath.qc:254-255).
    monster_row("monster_shalrath", "shalrath.qc:224-228, 254-255"),
    monster_row("monster_shambler", "shambler.qc:349-353, 384"),
    monster_row("monster_tarbaby", "tarbaby.qc:211-215, 238"),
    monster_row("monster_wizard", "wizard.qc:395-399, 427"),
    // A crucified zombie (1) never reaches walkmonster_start.
    monster_row("monster_zombie", "zombie.qc:71, 490-494, 526-530").with_flags(1).killing(0),
    monster_row("monster_zombie", "zombie.qc:490-494, 532"),
    class_row("noclass", "items.qc:37-43").removed_in(kEverywhere),
    secret_row("trigger_secret", "triggers.qc:214-216"),
};
static_assert(rows_in_order(kRows), "rows by class");

}  // namespace

constexpr GameRules kQuakeRules = [] {
  GameRules game;
  game.name = "quake";
  game.rules = rules_of(kRows);
  game.classes = list_of(kClasses, "github.com/id-Software/Quake-Tools c0d1b91, qcc/v101qc/progs.src");
  return game;
}();

}  // namespace tallymap
