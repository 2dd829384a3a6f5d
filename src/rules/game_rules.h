// Which entity each game places in each of the nine play modes, what
// counts toward the kill and secret totals that the game shows, and which
// classes the game has at all: one row a game (rules/games/*.cpp), with the
// rows of the classes whose own code departs from the game's rule, each
// citing the game's code. Nothing outside this room asks which game a map
// is for; it reads the rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "rules/entity_keys.h"
#include "rules/play_modes.h"

namespace tallymap {

// The bits, and keys, that a class's own code tests before it spawns,
// beside the engine's 256/512/1024/2048.
struct PlacingBits {
  std::int32_t not_in_coop = 0;
  std::int32_t coop_only = 0;
  std::int32_t not_in_single_player = 0;
  std::int32_t not_on_hard_only = 0;       // skill 2 alone, never in deathmatch
  std::int32_t not_on_nightmare_only = 0;  // skill 3 alone, never in deathmatch
  // Arcane Dimensions' keys: nightmare 1 (nightmare only), cooponly 1
  // (coop only) or -1 (not in coop).
  bool nightmare_key = false;
  bool cooponly_key = false;
};
inline constexpr PlacingBits kNoPlacingBits{};

// How a class's spawn function reaches the kill total.
enum class CountRule : std::uint8_t {
  kByGame,    // by the game's rules for trigger-spawned monsters and their keys
  kAlways,    // it counts itself, whatever those rules say (the bosses)
  kIfNamed,   // it counts itself, but only with a targetname
  // With a targetname, and none of the game's keys that keep a monster out
  // of the total (Arcane Dimensions' nomonstercount, delaymonstercount).
  kIfNamedAndCounted,
  kIfTargeted,  // only in the modes in which something targets it
};

// A key test that a row holds under, beside its spawnflags.
enum class KeyCondition : std::uint8_t { kNone, kGiven, kNotGiven, kAtLeast };

// A class whose code counts, or departs from the game's rule. The rows of
// a class stand together, the first that holds deciding; a class of the
// game with no row counts nothing and is placed by the game's rule.
struct ClassRule {
  const char* classname = nullptr;
  std::int32_t when = 0;  // the row holds when the spawnflags have all of these
  EntityKey key = kEntityKeyCount;
  KeyCondition key_test = KeyCondition::kNone;
  std::int32_t at_least = 0;
  int kills = 0;    // what one adds to the kill total at the start
  int secrets = 0;  // and to the secret total
  CountRule count = CountRule::kByGame;
  ModeMask gone = 0;  // the modes in which its code removes it before it counts
  bool freed = false;  // freed after it counted, in every mode (an objerror that Quakespasm survives)
  const PlacingBits* placing = nullptr;   // the bits its code tests, when not the game's
  const PlacingBits* counting = nullptr;  // those tested before it counts, when fewer than placing
  const char* source = "";  // the game's code, by file and line

  constexpr ClassRule with_flags(std::int32_t bits) const { ClassRule r = *this; r.when = bits; return r; }
  constexpr ClassRule with_key(EntityKey k, KeyCondition test, std::int32_t least = 0) const {
    ClassRule r = *this;
    r.key = k;
    r.key_test = test;
    r.at_least = least;
    return r;
  }
  constexpr ClassRule killing(int n) const { ClassRule r = *this; r.kills = n; return r; }
  constexpr ClassRule counted(CountRule rule) const { ClassRule r = *this; r.count = rule; return r; }
  constexpr ClassRule removed_in(ModeMask modes) const { ClassRule r = *this; r.gone = modes; return r; }
  constexpr ClassRule freed_after_count() const { ClassRule r = *this; r.freed = true; return r; }
  constexpr ClassRule testing(const PlacingBits& bits) const { ClassRule r = *this; r.placing = &bits; return r; }
  constexpr ClassRule counted_after(const PlacingBits& bits) const { ClassRule r = *this; r.counting = &bits; return r; }
};

// A class of the game and nothing more: its row's start.
constexpr ClassRule class_row(const char* classname, const char* source) {
  ClassRule r;
  r.classname = classname;
  r.source = source;
  return r;
}
// A monster: one kill, and gone in deathmatch, as every monster's spawn
// function removes itself there first.
constexpr ModeMask kDeathmatchMode = 1u << kDeathmatch;
constexpr ClassRule monster_row(const char* classname, const char* source) {
  return class_row(classname, source).killing(1).removed_in(kDeathmatchMode);
}
// A secret, counted where it stands.
constexpr ClassRule secret_row(const char* classname, const char* source) {
  ClassRule r = class_row(classname, source);
  r.secrets = 1;
  return r;
}

struct ClassRules {
  const ClassRule* rows = nullptr;  // by class, in byte order
  std::size_t count = 0;
};
// The spawn functions of the game's progs, in byte order
// (rules/classes/*.inc, made by tools/spawn_classes.py).
struct ClassList {
  const std::string_view* names = nullptr;  // null: the game's code is not public
  std::size_t count = 0;
  const char* source = "";  // the code it was read from, by repository, commit and file
};

// One game's rules; what a game leaves alone is the base game's rule.
struct GameRules {
  const char* name = nullptr;  // as --game takes it

  // Placement: the bits that the game's own code tests, on the classes of
  // `placing_prefixes` and `placing_classes`, or on every class when both
  // are null; a class's row may say otherwise.
  PlacingBits placing;
  const char* const* placing_prefixes = nullptr;  // null-terminated
  const char* const* placing_classes = nullptr;   // null-terminated
  bool quothflags = false;  // Quoth's key, ORed into the spawnflags

  // The kill total of a monster counted by the game's rules (CountRule::kByGame).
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
  // Arcane Dimensions: nomonstercount or delaymonstercount above 0 keep a
  // monster out of monster_start's count; a delaymonstercount other than
  // 0 counts one more in monster_spawn, which runs at the start for a
  // monster that is not a delayed spawn.
  bool monster_count_keys = false;

  ClassRules rules;
  ClassList classes;
  // Where the game's code is not public (Quoth): a monster_* class but
  // monster_dead_* counts one, and leaves deathmatch.
  bool monsters_by_prefix = false;

  // Names: the keys (a bit at each EntityKey) that give an entity the
  // names that its target keys reach, those that its kill-target keys
  // reach, and the keys by which others use it or remove it.
  unsigned name_keys = 1u << kTargetnameKey;
  unsigned kill_name_keys = 1u << kTargetnameKey;
  unsigned target_keys = 1u << kTargetKey | 1u << kKillTargetKey;

  // A game's rules are written as its rows are: the base game's rule, then
  // each way in which the game's code departs from it.
  constexpr GameRules coop_bits(std::int32_t not_in_coop, std::int32_t coop_only = 0) const {
    GameRules g = *this;
    g.placing.not_in_coop = not_in_coop;
    g.placing.coop_only = coop_only;
    return g;
  }
  constexpr GameRules keeping_out_of_single_player(std::int32_t bits) const {
    GameRules g = *this;
    g.placing.not_in_single_player = bits;
    return g;
  }
  constexpr GameRules keeping_off_hard_or_nightmare(std::int32_t hard, std::int32_t nightmare) const {
    GameRules g = *this;
    g.placing.not_on_hard_only = hard;
    g.placing.not_on_nightmare_only = nightmare;
    return g;
  }
  constexpr GameRules reading_nightmare_and_cooponly() const {
    GameRules g = *this;
    g.placing.nightmare_key = g.placing.cooponly_key = true;
    return g;
  }
  constexpr GameRules placing_only(const char* const* prefixes, const char* const* class_names = nullptr) const {
    GameRules g = *this;
    g.placing_prefixes = prefixes;
    g.placing_classes = class_names;
    return g;
  }
  constexpr GameRules reading_quothflags() const { GameRules g = *this; g.quothflags = true; return g; }
  constexpr GameRules counting_only_if_targeted(std::int32_t bits) const {
    GameRules g = *this;
    g.counted_only_if_targeted = bits;
    return g;
  }
  constexpr GameRules removing_unless_named(std::int32_t bits) const { GameRules g = *this; g.removed_unless_named = bits; return g; }
  constexpr GameRules counting_by_count_key() const { GameRules g = *this; g.counts_by_count_key = true; return g; }
  constexpr GameRules spawning(std::int32_t triggered, std::int32_t on_spawn, std::int32_t spawns_others) const {
    GameRules g = *this;
    g.spawn_triggered = triggered;
    g.count_on_spawn = on_spawn;
    g.spawner = spawns_others;
    return g;
  }
  constexpr GameRules reading_monster_count_keys() const { GameRules g = *this; g.monster_count_keys = true; return g; }
  constexpr GameRules counting_monsters_by_prefix() const { GameRules g = *this; g.monsters_by_prefix = true; return g; }
  constexpr GameRules naming_by(unsigned names, unsigned kill_names) const {
    GameRules g = *this;
    g.name_keys = names;
    g.kill_name_keys = kill_names;
    return g;
  }
  constexpr GameRules targeting_by(unsigned keys) const { GameRules g = *this; g.target_keys = keys; return g; }
};

// A game of these rows and, where its code is public, these classes.
constexpr GameRules game_row(const char* name, ClassRules rules, ClassList classes = {}) {
  GameRules g;
  g.name = name;
  g.rules = rules;
  g.classes = classes;
  return g;
}

// The games, in the order that --help lists them.
enum GameId { kQuakeGame, kRereleaseGame, kProgsDumpGame, kCopperGame, kQuothGame, kAlkalineGame, kArcaneDimensionsGame,
              kMg1Game, kQuake2Game, kGameCount };
const GameRules& game_rules(GameId game);

// Where a map's game came from.
enum class GameSource { kOption, kTbMod, kTbDef, kTbGame, kHeader, kDefault };
struct GameChoice {
  GameId game = kQuakeGame;
  GameSource from = GameSource::kDefault;
  std::string value;  // the key's or line's value, for kTbMod, kTbDef and kTbGame
  // The mod or game that the map names and that has no rules here, by
  // which the base game counts it: a _tb_mod's first mod, an editor's game.
  std::string unknown;
};

// What a map says of its game: its worldspawn's _tb_mod and _tb_def, the
// game of TrenchBroom's first line ("// Game: Quake 2"), and whether it is
// compiled for Quake 2 (IBSP version 38).
struct GameHints {
  std::string tb_mod;
  std::string tb_def;
  std::string tb_game;
  bool quake2_header = false;
};

// The game of `name`, as --game takes it.
std::optional<GameId> game_named(std::string_view name);

// The game that a map names: its _tb_mod's first listed mod, else the file
// of its _tb_def, else its editor's game, else its header, else the base
// game.
GameChoice game_of_map(const GameHints& hints);

// The name of a choice's source, as the data output gives it.
const char* game_source_name(GameSource from);

// Whether the game's code has a spawn function of this name: one the
// engine finds, where it frees an entity of a class it has none of. A
// game whose code is not public has every class.
bool has_class(const GameRules& game, std::string_view classname);

// Whether the map compilers fold the class into the world, so that no game
// sees it (ericw-tools' qbsp: func_group, func_detail and its kin).
bool is_compiler_class(std::string_view classname);

// The classes of the game nearest to `classname`, a small edit away; ""
// when none is.
std::string nearest_class(const GameRules& game, std::string_view classname);

// The row that holds for an entity of `kind`, or null.
const ClassRule* class_rule(const GameRules& game, const EntityKind& kind);

// The modes in which `game` places an entity of `kind`: the engine's bits
// and those that its class's code tests.
ModeMask placed_modes(const GameRules& game, const EntityKind& kind);

// The modes in which it is in play once the map has started: placed, not
// freed by the engine for want of a spawn function, and not removed by its
// own code.
ModeMask in_play_modes(const GameRules& game, const EntityKind& kind);

// The modes in which the code of an entity's class removes it before it
// counts: every mode for one it frees, or whose class it has none of.
ModeMask self_removed_modes(const GameRules& game, const EntityKind& kind);

// Whether the bits that its class tests mark an entity of `kind` for coop
// alone and not for coop at once, which keeps it out of every mode the
// engine leaves it.
bool marks_coop_both_ways(const GameRules& game, const EntityKind& kind);

// What an entity of `kind` adds to the kill total at the map's start: how
// many kills in each mode. For the monsters that some game counts by what
// targets them (needs_names), `targeted` tells in which modes something
// in play targets one of its names.
struct Kills {
  std::int64_t each[kPlayModeCount] = {};
};
Kills kills_of(const GameRules& game, const EntityKind& kind, ModeMask targeted = 0);

// Whether some game counts an entity of this kind by what targets it: the
// only entities whose names the scan keeps.
bool needs_names(std::string_view classname, std::int32_t spawnflags);
inline bool needs_names(const EntityKind& kind) { return needs_names(kind.classname, kind.spawnflags); }

// Whether some game places an entity of these spawnflags and number keys
// otherwise than the engine's bits alone would: the entities of the report's
// rows whose counting waits for the map's game.
bool placement_depends_on_game(std::int32_t spawnflags, const EntityNumbers& numbers);

// The modes in which an entity of `kind` adds a secret to the secret total
// at the map's start.
ModeMask secret_modes(const GameRules& game, const EntityKind& kind);

}  // namespace tallymap
