// Which entity each game places in each of the nine play modes, and what
// counts toward the kill total that the game shows: one row of a table a
// game, each rule citing the game's code. Nothing outside this room asks
// which game a map is for; it reads the row.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "rules/entity_keys.h"
#include "rules/play_modes.h"

namespace tallymap {

// A class whose own code changes the bits that keep it out of coop (e.g.
// Alkaline's trigger_relay).
struct CoopBitsOfClass {
  const char* classname;
  std::int32_t not_in_coop;
  std::int32_t coop_only;
};

struct GameRules {
  const char* name;  // as --game takes it
  // Bits that the game's own code tests on every entity (or on the classes
  // of `inhibited_prefixes`), beside the engine's 256/512/1024/2048.
  std::int32_t not_in_coop;
  std::int32_t coop_only;
  std::int32_t not_in_single_player;
  std::int32_t not_on_hard_only;       // skill 2 alone, never in deathmatch
  std::int32_t not_on_nightmare_only;  // skill 3 alone, never in deathmatch
  const CoopBitsOfClass* coop_bits_of_class;  // or null
  // Class prefixes that the bits above apply to; null for every entity.
  const char* const* inhibited_prefixes;
  // Arcane Dimensions' keys: nightmare 1 (nightmare only), cooponly 1 (coop
  // only) or -1 (not in coop), nomonstercount and delaymonstercount.
  bool keys_of_arcane_dimensions;
  bool quothflags;  // Quoth's key, ORed into the spawnflags
  // The kill total: how many a placed monster_fish adds, the bit that makes
  // a monster_zombie a crucified one (scenery, no kill), and the bits of
  // monsters that count only when the map's start does not count them.
  int fish_kills;
  std::int32_t crucified_zombie;
  std::int32_t counted_only_if_targeted;  // progs_dump's trigger-spawned monsters
  // A trigger-spawned monster without a targetname, which the game removes
  // uncounted (Copper's, Arcane Dimensions' delayed spawn).
  std::int32_t removed_unless_named;
  // Copper: such a monster's `count` key is how many it spawns, all
  // counted at the start: none given is one, -1 none (counted as they
  // spawn), -4 one in single player and none in coop (one a player, as
  // they spawn).
  bool counts_by_count_key;
  std::int32_t spawn_triggered;           // Alkaline's
  std::int32_t count_on_spawn;            // Alkaline's: counted when it spawns
  std::int32_t spawner;                   // Alkaline's: spawns others, no kill itself
  const char* pacifist;  // a class counted only on count_on_spawn, never triggered; or null
};

// The games, in the order that --help lists them.
enum GameId { kQuakeGame, kRereleaseGame, kProgsDumpGame, kCopperGame, kQuothGame, kAlkalineGame, kArcaneDimensionsGame,
              kMg1Game, kGameCount };
extern const GameRules kGames[kGameCount];

// Where a map's game came from.
enum class GameSource { kOption, kTbMod, kTbDef, kDefault };
struct GameChoice {
  GameId game = kQuakeGame;
  GameSource from = GameSource::kDefault;
  std::string value;  // the key's value, for kTbMod and kTbDef
};

// The game of `name`, as --game takes it.
std::optional<GameId> game_named(std::string_view name);

// The game that a map's worldspawn names: its _tb_mod's first listed mod,
// else the file of its _tb_def, else the base game.
GameChoice game_of_map(const std::string& tb_mod, const std::string& tb_def);

// The name of a choice's source, as the data output gives it.
const char* game_source_name(GameSource from);

// The modes in which `game` places an entity of `kind`: the engine's bits
// and the game's own bits and keys, which apply to every entity alike.
ModeMask placed_modes(const GameRules& game, const EntityKind& kind);

// What a placed entity of `kind` adds to the kill total at the map's start
// in the modes of `placed`: how many kills in each mode. Monsters leave
// deathmatch. For the monsters that some game counts only by their names
// (needs_names), `names` tells whether the entity has a targetname and in
// which modes something targets it.
struct Names {
  bool named = false;
  ModeMask targeted = 0;
};
struct Kills {
  std::int64_t each[kGameModeCount] = {};
};
Kills kills_of(const GameRules& game, const EntityKind& kind, ModeMask placed, const Names& names);

// Whether some game counts an entity of this class and spawnflags by its
// names and those that target it: the only entities whose names the scan
// keeps.
bool needs_names(std::string_view classname, std::int32_t spawnflags);
inline bool needs_names(const EntityKind& kind) { return needs_names(kind.classname, kind.spawnflags); }

// Whether some game places an entity of these spawnflags and number keys
// otherwise than the engine's bits alone would: the entities of the report's
// rows whose counting waits for the map's game.
bool placement_depends_on_game(std::int32_t spawnflags, const EntityNumbers& numbers);

// Whether a placed entity of `kind` is a secret area of the secret total.
bool is_secret(const EntityKind& kind);

}  // namespace tallymap
