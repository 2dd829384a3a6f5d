#include "rules/entity_classes.h"

#include <iterator>

namespace tallymap {
namespace {

bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool listed(const char* const* list, std::size_t count, std::string_view classname) {
  for (std::size_t i = 0; i < count; ++i) {
    if (classname == list[i]) return true;
  }
  return false;
}

// Classes named as brush entities that a game spawns at a point: those
// whose QUAKED definition gives a size rather than "?", those that a
// game's entity definitions make a @PointClass (progs_dump's
// fgd_def/pd_300.fgd, Alkaline's alkaline.fgd), and the base game's
// trigger_counter, whose code never takes a brush (Quake-Tools
// qcc/v101qc/triggers.qc:197, 279). From progs_dump, Copper, Alkaline,
// Arcane Dimensions and the rerelease's quakec* folders, each class of any
// of them: a map made for one game may well use another's.
const char* const kPointClassesNamedAsBrushes[] = {
    "trigger_relay", "trigger_counter",
    // progs_dump
    "func_counter", "func_monster_spawner", "func_oncount", "func_rotate_door", "func_rotate_entity",
    "func_rotate_train", "trigger_cvarset", "trigger_shake", "func_clock", "trigger_camera_point", "trigger_changetarget",
    "trigger_filter", "trigger_remove", "trigger_slider",
    // Copper
    "func_bobbing_point", "func_flytrain_point", "func_static_point", "func_train_point", "func_wall_point",
    "trigger_hurt_box", "trigger_monsterjump_box", "trigger_multiple_box", "trigger_secret_box",
    "trigger_teleport_box", "trigger_timer", "trigger_once_box",
    // Alkaline
    "func_illusionary2", "trigger_globalgravity", "trigger_mapvar_read", "trigger_mapvar_write", "trigger_random",
    "trigger_repeat",
    // Arcane Dimensions
    "func_breakable_spawner", "func_breakable_vase", "func_spawn", "trigger_cdtrack", "trigger_clientmsg",
    "trigger_doorstate", "trigger_engine", "trigger_entitystate_x", "trigger_explode", "trigger_itemrespawnupd",
    "trigger_lightstyle", "trigger_mapvar_query", "trigger_mapvar_toggle", "trigger_mapvar_update",
    "trigger_monsterattack", "trigger_monsterbreak", "trigger_monsterdrop", "trigger_monsterkill",
    "trigger_monstermovespeed", "trigger_monsterpassivestate", "trigger_playerparticles", "trigger_skybox",
    // the rerelease: its own, the mission packs' and MG1's
    "func_earthquake", "func_explode", "func_exploder", "func_rubble", "func_rubble1",
    "func_rubble2", "func_rubble3", "func_spawn_small", "trigger_activate_coop_spawns", "trigger_command",
    "trigger_fog", "trigger_fog_transition"};

// Classes named as point entities that a game builds of brushes: Arcane
// Dimensions' info_teleportinstant_dest ("?" in its QUAKED definition).
const char* const kBrushClassesNamedAsPoints[] = {"info_teleportinstant_dest"};

}  // namespace

bool is_monster_class(std::string_view classname) {
  return starts_with(classname, "monster_") && !starts_with(classname, "monster_dead_");
}

bool is_brush_entity_class(std::string_view classname) {
  // func_group and func_detail* reach no game: ericw-tools' qbsp folds
  // their brushes into the world, and TrenchBroom writes its groups and
  // layers as func_group, with or without brushes.
  if (classname == "func_group" || starts_with(classname, "func_detail")) return false;
  return (starts_with(classname, "func_") || starts_with(classname, "trigger_")) &&
         !listed(kPointClassesNamedAsBrushes, std::size(kPointClassesNamedAsBrushes), classname);
}

bool is_point_entity_class(std::string_view classname) {
  const bool named = starts_with(classname, "info_") || starts_with(classname, "monster_") ||
                     starts_with(classname, "item_") || starts_with(classname, "weapon_") ||
                     starts_with(classname, "light") || classname == "path_corner";
  return named && !listed(kBrushClassesNamedAsPoints, std::size(kBrushClassesNamedAsPoints), classname);
}

unsigned class_traits(std::string_view classname) {
  unsigned traits = 0;
  if (is_monster_class(classname)) traits |= kMonsterClass;
  if (is_brush_entity_class(classname)) traits |= kBrushEntityClass;
  if (is_point_entity_class(classname)) traits |= kPointEntityClass;
  if (starts_with(classname, "item_") || starts_with(classname, "weapon_")) traits |= kItemClass;
  if (classname == "info_player_start") traits |= kPlayerStartClass;
  if (classname == "info_player_coop") traits |= kCoopStartClass;
  if (classname == "info_player_deathmatch") traits |= kDeathmatchStartClass;
  if (classname == "trigger_changelevel") traits |= kChangelevelClass;
  if (classname == "worldspawn") traits |= kWorldspawnClass;
  if (starts_with(classname, "weapon_")) traits |= kWeaponClass;
  if (starts_with(classname, "item_artifact_")) traits |= kArtifactClass;
  if (starts_with(classname, "item_key") || starts_with(classname, "item_sigil")) traits |= kKeyClass;
  if (classname == "trigger_secret") traits |= kSecretClass;
  if (starts_with(classname, "trigger_")) traits |= kTriggerClass;
  if (classname.empty() || classname == "worldspawn" || classname == "func_group" || starts_with(classname, "func_detail")) {
    traits |= kWorldBrushClass;
  }
  return traits;
}

}  // namespace tallymap
