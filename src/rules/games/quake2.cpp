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
static_assert(names_in_order(kClasses), "the script writes the classes in byte order");

constexpr ClassRule kRows[] = {
    // misc_insane and misc_actor are good guys (AI_GOOD_GUY), counted by no
    // one; the rest below never call monster_start.
    class_row("misc_actor", "m_actor.c:427-445, 467").removed_in(kDeathmatchMode),
    class_row("misc_deadsoldier", "g_misc.c:1230-1265").removed_in(kDeathmatchMode),
    class_row("misc_insane", "m_insane.c:625-629, 664").removed_in(kDeathmatchMode),
    monster_row("monster_berserk", "m_berserk.c:413-419, 456"),
    monster_row("monster_boss2", "m_boss2.c:636-642, 678"),
    class_row("monster_boss3_stand", "m_boss3.c:53-76").removed_in(kDeathmatchMode),
    monster_row("monster_brain", "m_brain.c:621-627, 675"),
    monster_row("monster_chick", "m_chick.c:626-632, 676"),
    monster_row("monster_flipper", "m_flipper.c:361-367, 402"),
    monster_row("monster_floater", "m_float.c:611-617, 662"),
    monster_row("monster_flyer", "m_flyer.c:573-579, 625"),
    monster_row("monster_gladiator", "m_gladiator.c:339-345, 386"),
    monster_row("monster_gunner", "m_gunner.c:581-587, 627"),
    monster_row("monster_hover", "m_hover.c:573-579, 619"),
    monster_row("monster_infantry", "m_infantry.c:556-562, 606"),
    monster_row("monster_jorg", "m_boss31.c:696-702, 748"),
    monster_row("monster_medic", "m_medic.c:718-724, 768"),
    monster_row("monster_mutant", "m_mutant.c:611-617, 662"),
    monster_row("monster_parasite", "m_parasite.c:506-512, 551"),
    monster_row("monster_soldier", "m_soldier.c:1261-1269, 1232"),
    monster_row("monster_soldier_light", "m_soldier.c:1238-1246, 1232"),
    monster_row("monster_soldier_ss", "m_soldier.c:1282-1290, 1232"),
    monster_row("monster_supertank", "m_supertank.c:672-678, 716"),
    monster_row("monster_tank", "m_tank.c:792-798, 852"),
    monster_row("monster_tank_commander", "g_spawn.c:247; m_tank.c:792-798, 852"),
    secret_row("target_secret", "g_target.c:166-177").removed_in(kDeathmatchMode),
    // Counts itself, past monster_start (g_turret.c:411).
    monster_row("turret_driver", "g_turret.c:387-393, 411").counted(CountRule::kAlways),
};
static_assert(rows_in_order(kRows), "rows by class");

}  // namespace

constexpr GameRules kQuake2Rules = [] {
  GameRules game;
  game.name = "quake2";
  game.rules = rules_of(kRows);
  game.classes = list_of(kClasses, "github.com/id-Software/Quake-2 372afde, game/g_items.c and game/g_spawn.c");
  // killtarget, target and (for a few) pathtarget and combattarget
  // (g_utils.c:180-224): target and killtarget as the checks read them.
  return game;
}();

}  // namespace tallymap
