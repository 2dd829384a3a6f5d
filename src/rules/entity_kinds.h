// The kinds of a map's entities, as every game's rules count from them:
// how many of each, which name each target key gives, and the monsters
// that some game counts by what targets them.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>
#include "rules/entity_keys.h"

namespace tallymap {

// An entity kind's parts as the scan holds them, to look a kind up
// without making a string of its class.
struct EntityKindView {
  std::string_view classname;
  std::int32_t spawnflags;
  const EntityNumbers& numbers;
};

struct KindLess {
  using is_transparent = void;
  static bool less(std::string_view a_class, std::int32_t a_flags, const EntityNumbers& a_numbers,
                   std::string_view b_class, std::int32_t b_flags, const EntityNumbers& b_numbers) {
    if (a_class != b_class) return a_class < b_class;
    if (a_flags != b_flags) return a_flags < b_flags;
    return a_numbers < b_numbers;
  }
  bool operator()(const EntityKind& a, const EntityKind& b) const { return a < b; }
  bool operator()(const EntityKind& a, const EntityKindView& b) const {
    return less(a.classname, a.spawnflags, a.numbers, b.classname, b.spawnflags, b.numbers);
  }
  bool operator()(const EntityKindView& a, const EntityKind& b) const {
    return less(a.classname, a.spawnflags, a.numbers, b.classname, b.spawnflags, b.numbers);
  }
};

// How many entities of each kind the map holds: what the rules of any game
// count from, in byte order of the class names, so that a document made
// from it is the same bytes every time.
using KindCounts = std::map<EntityKind, std::int64_t, KindLess>;

// For every name that an entity's target keys give, the kinds of the
// entities that give it: in a mode, a name is targeted when an entity of
// one of those kinds is placed.
using TargeterKinds = std::map<std::string, std::set<EntityKind>, std::less<>>;

// A monster that some game counts only by what targets it: every name
// that a target key may reach it by.
struct NamedMonster {
  EntityKind kind;
  std::vector<std::string> names;

  bool operator==(const NamedMonster& other) const { return kind == other.kind && names == other.names; }
};

}  // namespace tallymap
