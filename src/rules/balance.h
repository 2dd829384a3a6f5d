// A map's balance in each play mode: the health of the monsters that the
// kill total counts, against the ammunition that the mode gives, the
// damage that ammunition deals with the weapons the player can hold, and
// the health and armour lying about. Each game's figures are rows that cite
// its code (rules/games/*_balance.inc); a game whose code this project has
// not read for them, or does not have, has none, and says why.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "rules/entity_kinds.h"
#include "rules/game_rules.h"
#include "rules/game_view.h"
#include "rules/play_modes.h"

namespace tallymap {

// The ammunition kinds of Quake's games, as their items.qc names them.
enum AmmoKind { kAmmoShells, kAmmoNails, kAmmoRockets, kAmmoCells, kAmmoKindCount };
inline constexpr const char* kAmmoKindNames[kAmmoKindCount] = {"shells", "nails", "rockets", "cells"};

// A monster's starting health, set by its spawn function: on easy
// `easy_health` where that is not 0, and the entity's own `health` key
// where the function keeps one that is not 0 (`if (!self.health)`).
struct MonsterHealthRow {
  const char* classname;
  std::int64_t health;
  std::int64_t easy_health;
  bool health_key;
  const char* source;
  std::int32_t flag = 0;  // the row of a monster with this spawnflag; 0 any
};

// A monster that no damage kills, left out of the health and named.
struct LeftOutRow {
  const char* classname;
  const char* why;
  const char* source;
  std::int32_t unless_flag = 0;  // a monster with this spawnflag is not left out
};

// An ammunition pickup: its amount, and its big form's (spawnflags 1).
struct AmmoPickupRow {
  const char* classname;
  AmmoKind kind;
  std::int64_t amount;
  std::int64_t big_amount;
  const char* source;
};

// A weapon: the ammunition its pickup gives, and the damage that one
// unit of its ammunition deals, the expected value of its pellets or of
// its hit with the blast.
struct WeaponDamageRow {
  const char* classname;  // null: the weapon the player starts with
  AmmoKind kind;
  std::int64_t gives;
  double damage_per_unit;
  const char* source;
};

// What a monster's backpack holds when it dies: its death frame sets
// `amount` of `kind` (for a `style` of the monster, or any when it is -1),
// and DropBackpack copies every ammunition field of the monster, which the
// mapper's ammo_* keys set.
struct DropRow {
  const char* classname;
  std::int32_t style;
  AmmoKind kind;
  std::int64_t amount;
  const char* source;
};

// A backpack placed by the mapper: with `all_flag`, the defaults of every
// kind; else each kind's ammo_* key where the game reads it, or where that
// is 0 its default if its flag is set, else its plain amount (an expected
// value where the code draws one at random).
struct BackpackRow {
  const char* classname;
  std::int32_t all_flag;
  std::int32_t kind_flags[kAmmoKindCount];
  std::int64_t defaults[kAmmoKindCount];
  const char* source;
  bool reads_ammo_keys = true;
  std::int64_t plain[kAmmoKindCount] = {};
};

// A health or armour pickup: what it gives by its spawnflags (the first
// row whose `flag` is set, else the row of flag 0).
struct GiftRow {
  const char* classname;
  std::int32_t flag;
  std::int64_t amount;
  const char* source;
};

template <typename Row>
struct Rows {
  const Row* rows = nullptr;
  std::size_t count = 0;
  const Row* begin() const { return rows; }
  const Row* end() const { return rows + count; }
};
template <typename Row, std::size_t N>
constexpr Rows<Row> rows_of(const Row (&rows)[N]) {
  return {rows, N};
}

struct BalanceRows {
  Rows<MonsterHealthRow> monsters;
  Rows<LeftOutRow> left_out;
  Rows<AmmoPickupRow> ammo;
  Rows<WeaponDamageRow> weapons;  // the start's first, with a null class
  Rows<DropRow> drops;
  Rows<BackpackRow> backpacks;
  Rows<GiftRow> health;
  Rows<GiftRow> armor;
  std::int64_t start_ammo[kAmmoKindCount];
  std::int64_t start_health;
  std::int64_t nightmare_start_health;  // in single player and coop, where not 0
  // A monster's keep_ammo key that is not 0 keeps its backpack.
  bool keep_ammo_key;
};

// The rows of `game`, or null with the reason it has none.
struct GameBalance {
  const BalanceRows* rows;
  const char* none;  // why there are no rows
};
GameBalance balance_rows(GameId game);

struct ModeBalance {
  std::int64_t monster_health = 0;
  std::int64_t ammo[kAmmoKindCount] = {};
  double damage[kAmmoKindCount] = {};
  // Ammunition of a kind that no weapon held in the mode fires.
  std::int64_t unused_ammo[kAmmoKindCount] = {};
  std::int64_t health = 0;
  std::int64_t armor = 0;
  double ratio = 0;  // damage over monster health; 0 when there is none
  std::vector<std::string> left_out;  // the monsters that no damage kills
};

struct Balance {
  const char* none = nullptr;  // set when the game has no rows
  ModeBalance modes[kPlayModeCount];
};

// The balance of a map of `kinds`, as its game's `view` places them.
Balance balance_of(GameId game, const GameView& view, const KindCounts& kinds);

// Adds a map's balance to a run's, which sums the maps that have one
// (`maps` counts them), their ratios made again from the sums.
struct RunBalance {
  std::int64_t maps = 0;
  ModeBalance modes[kPlayModeCount];
};
void add_balance(RunBalance& run, const Balance& map);

// The kind whose damage falls shortest of the monsters' health: the one
// with the least damage among those that the mode has ammunition of, else
// the start's.
AmmoKind shortest_kind(const ModeBalance& mode);

}  // namespace tallymap
