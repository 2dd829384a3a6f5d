// What the rules of every game count from: the map's classes, its kinds,
// which names its target keys give, and what its worldspawn and first line
// say of its game.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "rules/entity_kinds.h"
#include "tally/scanned_entity.h"

namespace tallymap {

// How many entities of each class the map holds, kept in every run, for
// the classes that the map's game has none of. A hostile map of countless
// classes keeps the kMaxClassNames first in byte order, whatever order the
// classes come in, so that a scan in chunks keeps the same; the entities of
// the others are counted apart.
constexpr std::size_t kMaxClassNames = 4096;
struct ClassTally {
  std::map<std::string, std::int64_t, std::less<>> counts;
  std::int64_t others = 0;  // entities of the classes past those kept
  // The entries of the classes added to lately, two to a set chosen by
  // their name's length and ends, the later first, so that a map's few
  // classes are found without a search (item_shells and item_spikes share
  // a set): nodes of `counts`, which a move hands over and a copy does not.
  static constexpr std::size_t kRecentSets = 64;
  using Entry = std::pair<const std::string, std::int64_t>;
  Entry* recent[kRecentSets][2] = {};

  ClassTally() = default;
  ClassTally(const ClassTally& other) : counts(other.counts), others(other.others) {}
  ClassTally& operator=(const ClassTally& other) {
    counts = other.counts;
    others = other.others;
    for (auto& set : recent) set[0] = set[1] = nullptr;
    return *this;
  }
  ClassTally(ClassTally&&) = default;
  ClassTally& operator=(ClassTally&&) = default;
  bool operator==(const ClassTally& other) const { return counts == other.counts && others == other.others; }
};

// `count` more entities of `classname`.
void tally_class(ClassTally& tally, std::string_view classname, std::int64_t count = 1);

struct KindsTally {
  // The entities of each class, in every run.
  ClassTally classes;
  // The worldspawn's _tb_mod and _tb_def, which tell the map's game, and
  // the game of TrenchBroom's first line, "// Game: Quake 2" (the reader
  // sets whether the header of a compiled map is Quake 2's).
  bool game_keys_seen = false;
  std::string tb_mod;
  std::string tb_def;
  std::string tb_game;
  bool quake2_header = false;
  // The kinds, the target names and the named monsters are kept only
  // when asked for: a hostile map of a million names would otherwise cost
  // a million entries in every run.
  bool keeps_kinds = false;
  KindCounts kinds;
  TargeterKinds targeters;
  std::vector<NamedMonster> named;
  // The kinds added to lately, one a slot chosen by their class name's
  // length and ends and their spawnflags, so that a map's few kinds are
  // found without a search: nodes of `kinds`, which a move hands over and
  // a copy does not.
  static constexpr std::size_t kRecentKinds = 64;
  KindCounts::value_type* recent[kRecentKinds] = {};

  KindsTally() = default;
  KindsTally(const KindsTally& other)
      : classes(other.classes),
        game_keys_seen(other.game_keys_seen),
        tb_mod(other.tb_mod),
        tb_def(other.tb_def),
        tb_game(other.tb_game),
        quake2_header(other.quake2_header),
        keeps_kinds(other.keeps_kinds),
        kinds(other.kinds),
        targeters(other.targeters),
        named(other.named) {}
  KindsTally& operator=(const KindsTally& other) {
    KindsTally copy(other);
    return *this = std::move(copy);
  }
  KindsTally(KindsTally&&) = default;
  KindsTally& operator=(KindsTally&&) = default;

  // Every field: a fold that misses one differs from one thread's scan.
  bool operator==(const KindsTally& o) const {
    return classes == o.classes && game_keys_seen == o.game_keys_seen && tb_mod == o.tb_mod && tb_def == o.tb_def &&
           tb_game == o.tb_game && quake2_header == o.quake2_header && keeps_kinds == o.keeps_kinds &&
           kinds == o.kinds && targeters == o.targeters && named == o.named;
  }
};

// Puts the kinds of a chunk, scanned on its own, with those of the map
// before it; the chunk's game keys replace the map's.
void merge_chunk(KindsTally& into, KindsTally&& chunk);

// Counts an entity that closed, by its class, and by its kind when the
// tally keeps them; takes the worldspawn's game keys.
void add_entity(KindsTally& kinds, const ScannedEntity& entity);

}  // namespace tallymap
