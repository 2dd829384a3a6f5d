// What a class's name says of its entities, by the games' own definitions:
// whether it is a monster, and whether the games build it of brushes or
// place it at a point.
#pragma once

#include <string_view>

namespace tallymap {

// A monster: monster_*, but a mod's monster_dead_* corpses, which no spawn
// function counts.
bool is_monster_class(std::string_view classname);

// A brush entity: func_* and trigger_*, but those that the games' code
// spawns at a point, with no brush.
bool is_brush_entity_class(std::string_view classname);

// A point entity: info_*, monster_*, item_*, weapon_*, light*, path_corner,
// but those that a game builds of brushes.
bool is_point_entity_class(std::string_view classname);

// What the checks ask of a class, worked out once an entity: the above,
// and the classes that some check looks for by name.
enum ClassTrait : unsigned {
  kMonsterClass = 1u << 0,
  kBrushEntityClass = 1u << 1,
  kPointEntityClass = 1u << 2,
  kItemClass = 1u << 3,  // item_* and weapon_*
  kPlayerStartClass = 1u << 4,
  kCoopStartClass = 1u << 5,
  kDeathmatchStartClass = 1u << 6,
  kChangelevelClass = 1u << 7,
  kWorldspawnClass = 1u << 8,
  kWeaponClass = 1u << 9,     // weapon_*
  kArtifactClass = 1u << 10,  // item_artifact_*
  kKeyClass = 1u << 11,       // item_key*, item_sigil*
  kSecretClass = 1u << 12,    // trigger_secret
  kTriggerClass = 1u << 13,   // trigger_*
  // The world's brushes, and those that the compilers fold into it:
  // worldspawn, func_group, func_detail*, and an entity with no class.
  kWorldBrushClass = 1u << 14,
};
unsigned class_traits(std::string_view classname);

}  // namespace tallymap
