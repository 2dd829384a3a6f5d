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

// One game's rules; what a game leaves alone is the base game's rule.
struct GameRules {
  const char* name = nullptr;  // as --game takes it

  // Placement. Bits that the game's own code tests on every entity (or on
  // the classes of `inhibited_prefixes`), beside the engine's
  // 256/512/1024/2048.
  std::int32_t not_in_coop = 0;
  std::int32_t coop_only = 0;
  std::int32_t not_in_single_player = 0;
  std::int32_t not_on_hard_only = 0;       // skill 2 alone, never in deathmatch
  std::int32_t not_on_nightmare_only = 0;  // skill 3 alone, never in deathmatch
  const CoopBitsOfClass* coop_bits_of_class = nullptr;  // or null
  // Class prefixes that the bits above apply to; null for every entity.
  const char* const* inhibited_prefixes = nullptr;
  // Arcane Dimensions' keys: nightmare 1 (nightmare only), cooponly 1 (coop
  // only) or -1 (not in coop), nomonstercount and delaymonstercount.
  bool keys_of_arcane_dimensions = false;
  bool quothflags = false;  // Quoth's key, ORed into the spawnflags

  // The kill total. How many a placed monster_fish adds, and the bit that
  // makes a monster_zombie a crucified one (scenery, no kill).
  int fish_kills = 1;
  std::int32_t crucified_zombie = 1;
  // progs_dump's trigger-spawned monsters, counted only if targeted.
  std::int32_t counted_only_if_targeted = 0;
  // A trigger-spawned monster without a targetname, which the game removes
  // uncounted (Copper's, Arcane Dimensions' delayed spawn).
  std::int32_t removed_unless_named = 0;
  // Copper: such a monster's `count` key is how many it spawns, all
  // counted at the start: none given is one, -1 none (counted as they
  // spawn), -4 one in single player and none in coop (one a player, as
  // they spawn).
  bool counts_by_count_key = false;
  std::int32_t spawn_triggered = 0;  // Alkaline's
  std::int32_t count_on_spawn = 0;   // Alkaline's: counted when it spawns
  // Alkaline's: spawns others and is no monster itself; its
  // totalspawncount counts at the start unless it counts on spawn.
  std::int32_t spawner = 0;
  const char* pacifist = nullptr;  // a class counted only on count_on_spawn, never triggered
  // Classes named monster_ that the game never counts (null-terminated),
  // beside the monster_dead_* corpses that no game counts; or null.
  const char* const* no_kill_classes = nullptr;

  // The secret total: the classes that count a secret at the start
  // (null-terminated; null for trigger_secret alone), whether they leave
  // deathmatch, and the bit of a secret that counts only once it is found.
  const char* const* secret_classes = nullptr;
  bool secrets_leave_deathmatch = false;
  std::int32_t secret_counted_when_found = 0;

  // Names: the keys (a bit at each EntityKey) that give an entity its
  // names, and those by which others use it or remove it.
  unsigned name_keys = 1u << kTargetnameKey;
  unsigned target_keys = 1u << kTargetKey | 1u << kKillTargetKey;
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

// Whether the game's bits mark an entity of `kind` both for coop alone
// and not for coop (or not for single player), which keeps it out of
// both.
bool marks_coop_both_ways(const GameRules& game, const EntityKind& kind);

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

// The modes of `placed` in which an entity of `kind` adds a secret to the
// secret total at the map's start.
ModeMask secret_modes(const GameRules& game, const EntityKind& kind, ModeMask placed);

}  // namespace tallymap
