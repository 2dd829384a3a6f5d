/*
 * Weighs the ammunition a map gives against its monsters' health, for each play mode, from
 * per-game tables. balance_of seeds the modes with the starting values, then add_kind adds every
 * entity kind times its count and notes in `held` and `best` which ammunition kinds have a weapon.
 * Ammunition becomes damage only after the last kind, since a weapon may come later than its
 * ammunition. add_balance sums such results over a run, and a game without rows yields only the
 * reason.
 */
#include "rules/balance.h"

#include <algorithm>
#include <cstring>

#include "rules/games/games.h"

namespace tallymap {
namespace {

// Each game's rows, or why it has none.
constexpr GameBalance kBalances[kGameCount] = {
    {&kQuakeBalance, nullptr},
    {&kRereleaseBalance, nullptr},
    {&kProgsDumpBalance, nullptr},
    {&kCopperBalance, nullptr},
    {nullptr, "Quoth's progs are not public"},
    {nullptr, "Alkaline's figures are not read yet"},
    {nullptr, "Arcane Dimensions' figures are not read yet"},
    {&kMg1Balance, nullptr},
    {nullptr, "Quake 2's ammunition is of other kinds, not read yet"},
};

// Rows without a class name are passed over, as comparing a std::string with a null pointer is
// undefined.
template <typename Row>
const Row* row_of(const Rows<Row>& rows, const std::string& classname) {
  for (const Row& row : rows) {
    if (row.classname != nullptr && classname == row.classname) return &row;
  }
  return nullptr;
}

// The gift of a health or armour pickup by its spawnflags: the first row
// whose flag it has, else the row of flag 0.
const GiftRow* gift_of(const Rows<GiftRow>& rows, const EntityKind& kind) {
  const GiftRow* plain = nullptr;
  for (const GiftRow& row : rows) {
    if (kind.classname != row.classname) continue;
    if (row.flag == 0) {
      // The search goes on after a plain row, because a flagged row further down still takes
      // precedence.
      if (plain == nullptr) plain = &row;
    } else if ((kind.spawnflags & row.flag) != 0) {
      return &row;
    }
  }
  return plain;
}

// QuakeC's ammo_touch tests WEAPON_BIG2, bit 1 (id1 items.qc:705).
constexpr std::int32_t kBigAmmo = 1;

// Indexed by the same numbers as the rows' `kind`, so the order must match AmmoKind.
constexpr EntityKey kAmmoKeys[kAmmoKindCount] = {kAmmoShellsKey, kAmmoNailsKey, kAmmoRocketsKey, kAmmoCellsKey};

// The entity's own nonzero health wins where the row allows it. An easy_health of 0 means skill 0
// has no figure of its own.
std::int64_t monster_health(const MonsterHealthRow& row, const EntityKind& kind, int skill) {
  if (row.health_key && kind.numbers.value(kHealthKey) != 0) return kind.numbers.value(kHealthKey);
  return skill == 0 && row.easy_health != 0 ? row.easy_health : row.health;
}

// The backpack of a dying monster of `kind`: none for a class whose death
// frames call no DropBackpack.
bool add_drop(const BalanceRows& rows, const EntityKind& kind, std::int64_t count, std::int64_t (&ammo)[kAmmoKindCount]) {
  const DropRow* dropped = nullptr;
  bool drops = false;
  for (const DropRow& row : rows.drops) {
    if (kind.classname != row.classname) continue;
    drops = true;
    // A negative style fits every entity. The last fitting row wins, so a row for one style must
    // stand after the general one. With no fitting row the class still drops what its ammo keys
    // say.
    if (row.style < 0 || row.style == kind.numbers.value(kStyleKey)) dropped = &row;
  }
  if (!drops || (rows.keep_ammo_key && kind.numbers.value(kKeepAmmoKey) != 0)) return false;
  for (int k = 0; k < kAmmoKindCount; ++k) {
    std::int64_t amount = kind.numbers.value(kAmmoKeys[k]);
    // The row replaces the key's value instead of adding to it: three monsters with 5 in the key
    // and 10 in the row give 30, not 45.
    if (dropped != nullptr && dropped->kind == k) amount = dropped->amount;
    ammo[k] += amount * count;
  }
  return true;
}

// For each kind all_flag comes first and gives the default even over a key. Next comes a nonzero
// key, then the kind's own flag with the default, then the plain amount. Two backpacks with a key
// of 7 and no all_flag give 14, whatever the kind's flag says.
void add_backpack(const BackpackRow& row, const EntityKind& kind, std::int64_t count, std::int64_t (&ammo)[kAmmoKindCount]) {
  const bool all = (kind.spawnflags & row.all_flag) != 0;
  for (int k = 0; k < kAmmoKindCount; ++k) {
    std::int64_t amount = row.reads_ammo_keys ? kind.numbers.value(kAmmoKeys[k]) : 0;
    if (all || (amount == 0 && (kind.spawnflags & row.kind_flags[k]) != 0)) {
      amount = row.defaults[k];
    } else if (amount == 0) {
      amount = row.plain[k];
    }
    ammo[k] += amount * count;
  }
}

// The monster's row by its spawnflags: the first of its class whose flag
// it has, or that has none.
const MonsterHealthRow* monster_row(const Rows<MonsterHealthRow>& rows, const EntityKind& kind) {
  // The first match ends the search, so a class's flagged rows must stand before its row of flag
  // 0, unlike in gift_of.
  for (const MonsterHealthRow& row : rows) {
    if (kind.classname == row.classname && (row.flag == 0 || (kind.spawnflags & row.flag) != 0)) return &row;
  }
  return nullptr;
}

// An unless_flag of 0 leaves the class out whatever its spawnflags.
const LeftOutRow* left_out_row(const Rows<LeftOutRow>& rows, const EntityKind& kind) {
  const LeftOutRow* row = row_of(rows, kind.classname);
  return row != nullptr && (kind.spawnflags & row->unless_flag) == 0 ? row : nullptr;
}

// The rows depend on the kind alone and are looked up once, before the loop over modes. Monster
// health and drops hang on the kill count, pickups on being in play.
void add_kind(const BalanceRows& rows, const EntityKind& kind, const KindView& view, std::int64_t count,
              Balance& balance, bool (&held)[kPlayModeCount][kAmmoKindCount], double (&best)[kPlayModeCount][kAmmoKindCount]) {
  const MonsterHealthRow* monster = monster_row(rows.monsters, kind);
  const LeftOutRow* left_out = left_out_row(rows.left_out, kind);
  const AmmoPickupRow* ammo = row_of(rows.ammo, kind.classname);
  const WeaponDamageRow* weapon = row_of(rows.weapons, kind.classname);
  const BackpackRow* backpack = row_of(rows.backpacks, kind.classname);
  const GiftRow* health = gift_of(rows.health, kind);
  const GiftRow* armor = gift_of(rows.armor, kind);
  for (int m = 0; m < kPlayModeCount; ++m) {
    ModeBalance& mode = balance.modes[m];
    const bool in_play = ((view.in_play >> m) & 1u) != 0;
    // A monster in the kill total: its health once an entity, however
    // many kills the game's count gives it.
    const bool counted = view.kills.each[m] > 0;
    // Tested before the health row, so a class in both tables adds its name, once per mode, and no
    // health. Its drop still counts below.
    if (counted && left_out != nullptr) {
      if (std::find(mode.left_out.begin(), mode.left_out.end(), kind.classname) == mode.left_out.end()) {
        mode.left_out.push_back(kind.classname);
      }
    } else if (counted && monster != nullptr) {
      mode.monster_health += monster_health(*monster, kind, kPlayModes[m].skill) * count;
    }
    if (counted) add_drop(rows, kind, count, mode.ammo);
    if (!in_play) continue;
    if (ammo != nullptr) mode.ammo[ammo->kind] += ((kind.spawnflags & kBigAmmo) != 0 ? ammo->big_amount : ammo->amount) * count;
    if (backpack != nullptr) add_backpack(*backpack, kind, count, mode.ammo);
    if (weapon != nullptr) {
      mode.ammo[weapon->kind] += weapon->gives * count;
      held[m][weapon->kind] = true;
      best[m][weapon->kind] = std::max(best[m][weapon->kind], weapon->damage_per_unit);
    }
    if (health != nullptr) mode.health += health->amount * count;
    if (armor != nullptr) mode.armor += armor->amount * count;
  }
}

// Without monster health the ratio is 0, which avoids a division by zero.
void set_ratio(ModeBalance& mode) {
  double damage = 0;
  for (double d : mode.damage) damage += d;
  mode.ratio = mode.monster_health > 0 ? damage / static_cast<double>(mode.monster_health) : 0;
}

}  // namespace

// `game` indexes the table unchecked and must be below kGameCount.
GameBalance balance_rows(GameId game) { return kBalances[game]; }

Balance balance_of(GameId game, const GameView& view, const KindCounts& kinds) {
  Balance balance;
  const GameBalance of = balance_rows(game);
  if (of.rows == nullptr) {
    balance.none = of.none;
    return balance;
  }
  const BalanceRows& rows = *of.rows;
  // The weapons held in each mode, and each kind's best damage a unit.
  bool held[kPlayModeCount][kAmmoKindCount] = {};
  double best[kPlayModeCount][kAmmoKindCount] = {};
  for (int m = 0; m < kPlayModeCount; ++m) {
    ModeBalance& mode = balance.modes[m];
    const PlayModeInfo& info = kPlayModes[m];
    // Skill 3 outside deathmatch has its own starting health, unless that figure is 0.
    mode.health = info.skill == 3 && !info.deathmatch && rows.nightmare_start_health != 0 ? rows.nightmare_start_health
                                                                                           : rows.start_health;
    for (int k = 0; k < kAmmoKindCount; ++k) mode.ammo[k] = rows.start_ammo[k];
    for (const WeaponDamageRow& weapon : rows.weapons) {
      // A row without a class name is held in every mode from the outset. Its `gives` is not
      // added, as start_ammo already holds the starting amounts.
      if (weapon.classname != nullptr) continue;
      held[m][weapon.kind] = true;
      best[m][weapon.kind] = std::max(best[m][weapon.kind], weapon.damage_per_unit);
    }
  }
  for (const auto& [kind, count] : kinds) {
    add_kind(rows, kind, kind_view(view, kind), count, balance, held, best);
  }
  for (int m = 0; m < kPlayModeCount; ++m) {
    ModeBalance& mode = balance.modes[m];
    for (int k = 0; k < kAmmoKindCount; ++k) {
      // All ammunition of a kind is valued at the best weapon held: 50 units at 24 make 1200.
      // Without a weapon it goes to unused_ammo and its damage stays out of the ratio.
      if (held[m][k]) {
        mode.damage[k] = static_cast<double>(mode.ammo[k]) * best[m][k];
      } else {
        mode.unused_ammo[k] = mode.ammo[k];
      }
    }
    set_ratio(mode);
  }
  return balance;
}

void add_balance(RunBalance& run, const Balance& map) {
  if (map.none != nullptr) return;
  ++run.maps;
  for (int m = 0; m < kPlayModeCount; ++m) {
    ModeBalance& into = run.modes[m];
    const ModeBalance& mode = map.modes[m];
    into.monster_health += mode.monster_health;
    for (int k = 0; k < kAmmoKindCount; ++k) {
      into.ammo[k] += mode.ammo[k];
      into.damage[k] += mode.damage[k];
      into.unused_ammo[k] += mode.unused_ammo[k];
    }
    into.health += mode.health;
    into.armor += mode.armor;
    for (const std::string& name : mode.left_out) {
      if (std::find(into.left_out.begin(), into.left_out.end(), name) == into.left_out.end()) {
        into.left_out.push_back(name);
      }
    }
    // Taken from the sums, not averaged over maps: damage 300 against health 100 and 900 against
    // 900 give 1.2, not 2.
    set_ratio(into);
  }
}

// Kinds with no ammunition are skipped, but one with ammunition and no weapon has damage 0 and so
// comes out shortest. A tie keeps the lower kind, and shells stand in when there is no ammunition
// at all.
AmmoKind shortest_kind(const ModeBalance& mode) {
  int shortest = -1;
  for (int k = 0; k < kAmmoKindCount; ++k) {
    if (mode.ammo[k] == 0) continue;
    if (shortest < 0 || mode.damage[k] < mode.damage[shortest]) shortest = k;
  }
  return shortest < 0 ? kAmmoShells : static_cast<AmmoKind>(shortest);
}

}  // namespace tallymap
