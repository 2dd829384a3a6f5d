// The keys of an entity that the scan reads by name beside its classname,
// spawnflags and origin: those that some game's rules read, and those the
// entity's record alone keeps, for the checks and the picture. Written
// once: the scanner's key lookup, the entity's store of values and the
// rules are all made from this list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>

#include "base/named_text.h"

namespace tallymap {

enum class EntityKeyKind {
  kNumber,  // read as "%d" reads it
  kName,    // a name that targets reach
  kTarget,  // a key that names another entity's name, which it uses
  kKillTarget,  // a key that names another entity's name, which it removes
  kText,    // kept as text
  kRecord,  // read for the entity's record alone (tally/entity_records.h), never part of its kind
};

#define TALLYMAP_ENTITY_KEYS(KEY)                                                                   \
  /* Arcane Dimensions, defscustom.qc:185-186 and 492-493 */                                       \
  KEY(kNightmareKey, "nightmare", kNumber)                                                          \
  KEY(kCoopOnlyKey, "cooponly", kNumber)                                                            \
  KEY(kNoMonsterCountKey, "nomonstercount", kNumber)                                                \
  KEY(kDelayMonsterCountKey, "delaymonstercount", kNumber)                                          \
  /* Quoth 2: the Appearflags of its entity definitions (Quoth2.fgd) */                            \
  KEY(kQuothFlagsKey, "quothflags", kNumber)                                                        \
  /* Copper: how many monsters a trigger-spawned one spawns, monsters.qc:74-80, 95-129 */          \
  KEY(kCountKey, "count", kNumber)                                                                  \
  /* Alkaline: how many monsters a spawner spawns, counted at the start, monsters.qc:505-509 */     \
  KEY(kTotalSpawnCountKey, "totalspawncount", kNumber)                                              \
  /* progs_dump: an enforcer's weapon, one past the last an objerror, qc/enforcer.qc:921-922 */      \
  KEY(kStyleKey, "style", kNumber)                                                                  \
  /* The ammunition a backpack holds, which DropBackpack copies from a dying monster (id1 */      \
  /* items.qc:1340-1343) and progs_dump's item_backpack gives (items.qc:2397-2432) */               \
  KEY(kAmmoShellsKey, "ammo_shells", kNumber)                                                       \
  KEY(kAmmoNailsKey, "ammo_nails", kNumber)                                                         \
  KEY(kAmmoRocketsKey, "ammo_rockets", kNumber)                                                     \
  KEY(kAmmoCellsKey, "ammo_cells", kNumber)                                                         \
  /* progs_dump: a monster that drops no backpack, soldier.qc:429 */                               \
  KEY(kKeepAmmoKey, "keep_ammo", kNumber)                                                           \
  /* Arcane Dimensions: a touchless secret with health is shot, triggers_states.qc:418-431; */     \
  /* progs_dump: a monster's health, where its spawn function tests it, soldier.qc:644-645 */      \
  KEY(kHealthKey, "health", kNumber)                                                                \
  /* Names, and the keys that reach them: progs_dump 3, subs.qc SUB_IsTargeted, SUB_FieldIsTargeted */ \
  KEY(kTargetnameKey, "targetname", kName)                                                          \
  KEY(kTargetname2Key, "targetname2", kName)                                                        \
  KEY(kTargetname3Key, "targetname3", kName)                                                        \
  KEY(kTargetname4Key, "targetname4", kName)                                                        \
  KEY(kTargetKey, "target", kTarget)                                                                \
  KEY(kTarget2Key, "target2", kTarget)                                                              \
  KEY(kTarget3Key, "target3", kTarget)                                                              \
  KEY(kTarget4Key, "target4", kTarget)                                                              \
  KEY(kPainTargetKey, "pain_target", kTarget)                                                       \
  /* killtarget: every game, Quake-Tools qcc/v101qc/subs.qc:263; killtarget2: progs_dump, defs.qc:600 */  \
  KEY(kKillTargetKey, "killtarget", kKillTarget)                                                    \
  KEY(kKillTarget2Key, "killtarget2", kKillTarget)                                                  \
  /* TrenchBroom's worldspawn keys: the mod folders and the entity definitions of the map */       \
  KEY(kTbModKey, "_tb_mod", kText)                                                                  \
  KEY(kTbDefKey, "_tb_def", kText)                                                                  \
  /* A compiled map's brush entity names its brushes' model, "*1" (Quake's bspfile.h dmodel_t) */   \
  KEY(kModelKey, "model", kRecord)                                                                  \
  /* The way a thing faces, which the picture shows */                                             \
  KEY(kAngleKey, "angle", kRecord)

#define TALLYMAP_ENTITY_KEY_NAME(name, text, kind) name,
enum EntityKey { TALLYMAP_ENTITY_KEYS(TALLYMAP_ENTITY_KEY_NAME) kEntityKeyCount };
#undef TALLYMAP_ENTITY_KEY_NAME

#define TALLYMAP_ENTITY_KEY_INFO(name, text, kind) {text, sizeof text - 1, EntityKeyKind::kind},
inline constexpr NamedText<EntityKeyKind> kEntityKeys[kEntityKeyCount] = {TALLYMAP_ENTITY_KEYS(TALLYMAP_ENTITY_KEY_INFO)};
#undef TALLYMAP_ENTITY_KEY_INFO

// The numbers come first in the list, so that their values stand in a
// small array of their own.
constexpr int kNumberKeyCount = kHealthKey + 1;
constexpr unsigned kNumberKeyBits = (1u << kNumberKeyCount) - 1;
static_assert(kEntityKeys[kNumberKeyCount - 1].kind == EntityKeyKind::kNumber &&
                  kEntityKeys[kNumberKeyCount].kind != EntityKeyKind::kNumber,
              "the number keys first");
// The keys of one kind, a bit at each EntityKey.
constexpr unsigned keys_of_kind(EntityKeyKind kind) {
  unsigned keys = 0;
  for (int k = 0; k < kEntityKeyCount; ++k) {
    if (kEntityKeys[k].kind == kind) keys |= 1u << k;
  }
  return keys;
}

// The keys that the rules read come before the record's, so that an
// entity's kind holds those alone.
constexpr int kRuleKeyCount = kModelKey;
constexpr unsigned kRuleKeyBits = (1u << kRuleKeyCount) - 1;
static_assert(kEntityKeys[kRuleKeyCount - 1].kind != EntityKeyKind::kRecord &&
                  kEntityKeys[kEntityKeyCount - 1].kind == EntityKeyKind::kRecord,
              "the record's keys last");

// The keys that an entity gives, a bit each (a number key by any line, a
// text key by a value that is not empty, as QuakeC's string tests read
// one), and the values of its number keys.
struct EntityNumbers {
  unsigned given = 0;
  std::int32_t values[kNumberKeyCount] = {};

  bool has(EntityKey key) const { return (given >> key) & 1u; }
  std::int32_t value(EntityKey key) const { return key < kNumberKeyCount && has(key) ? values[key] : 0; }
  bool operator<(const EntityNumbers& other) const {
    if (given != other.given) return given < other.given;
    for (int k = 0; k < kNumberKeyCount; ++k) {
      if (values[k] != other.values[k]) return values[k] < other.values[k];
    }
    return false;
  }
  bool operator==(const EntityNumbers& other) const { return !(*this < other) && !(other < *this); }
};

// What every game's rules need to know of an entity to place it and to
// count it: its class, its spawnflags, its number keys and which keys it
// gives. Entities that agree on all of it are one kind, counted together.
struct EntityKind {
  std::string classname;
  std::int32_t spawnflags = 0;
  EntityNumbers numbers;

  bool operator<(const EntityKind& other) const {
    return std::tie(classname, spawnflags, numbers) < std::tie(other.classname, other.spawnflags, other.numbers);
  }
  bool operator==(const EntityKind& other) const {
    return classname == other.classname && spawnflags == other.spawnflags && numbers == other.numbers;
  }
};

}  // namespace tallymap
