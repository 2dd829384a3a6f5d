// What a map's game makes of its entities, once the map is scanned: one
// view, which the report's columns, the checks, the data output, the
// summary and the picture all read. Made from the kinds alone, by the
// game's rules; it knows nothing of how they were tallied.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "rules/entity_kinds.h"
#include "rules/game_rules.h"
#include "rules/play_modes.h"

namespace tallymap {

// A class of the map that its game has no spawn function for: how many
// entities, and the game's class nearest to it, if one is a small edit away.
struct UnknownClass {
  std::string classname;
  std::int64_t count = 0;
  std::string nearest;
};

// What the game makes of an entity of one kind: whether its class is one
// the game spawns (or one the compilers fold into the world), the modes
// that place it, those in which it is still in play once the map has
// started, and what it adds to the kill total (but a monster counted by
// what targets it, whose kills stand in GameView::named_kills).
struct KindView {
  bool known = false;
  ModeMask placed = 0;
  ModeMask in_play = 0;
  Kills kills;
};

struct KindHash {
  std::size_t operator()(const EntityKind& kind) const;
};

// What the rules count from, as the scan left it.
struct GameInput {
  const std::map<std::string, std::int64_t, std::less<>>& classes;  // every class, by name
  std::int64_t other_classes;  // entities of the classes past those kept
  const KindCounts& kinds;     // empty but for the kinds below, when not kept
  const TargeterKinds& targeters;
  const std::vector<NamedMonster>& named;
  // Kinds that the report's rows wait on, whose placing the game decides.
  std::vector<const EntityKind*> row_kinds;
};

struct GameView {
  GameChoice choice;
  // Every kind of the map, and the row kinds.
  std::unordered_map<EntityKind, KindView, KindHash> kinds;
  // The kills of each named monster, in the order of the map's.
  std::vector<Kills> named_kills;
  // The classes as the game places them, the kill total the game shows,
  // the secret total, and the classes it has none of.
  std::map<std::string, ModeCounts, std::less<>> classes;
  ModeCounts kills;
  ModeCounts secrets;
  std::vector<UnknownClass> unknown;
  std::int64_t unknown_others = 0;
};

// The game of a map: `option` when --game named one, else the one the map
// names.
GameChoice choose_game(const std::optional<GameId>& option, const GameHints& hints);

// What `game` makes of an entity of `kind`, its named kills aside.
KindView kind_view(const GameRules& game, const EntityKind& kind);

// The view of an entity of `kind`: the map's, or for a kind that the
// kinds do not hold (an entity with no classname), made now.
KindView kind_view(const GameView& view, const EntityKind& kind);

// The modes in which something in play targets one of `names`, by the
// kinds of the entities that give each name in a target key.
ModeMask targeted_modes(const GameRules& game, const TargeterKinds& targeters, const std::vector<std::string>& names);

// The map's view by the rules of `choice`.
GameView view_game(const GameChoice& choice, const GameInput& input);

}  // namespace tallymap
