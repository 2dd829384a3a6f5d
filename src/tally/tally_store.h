// The tally store: everything one run learns from the map and the report
// shows. One instance exists for the whole run; the scanner is its only
// writer after init_tally_store, the report writer only reads it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

namespace tallymap {

constexpr int kPlayModeCount = 4;  // EASY, MED, HARD, DM, always in this order
constexpr std::size_t kLabelBytes = 128;
constexpr std::size_t kLabelChars = 11;       // labels are right-aligned in 11 characters
constexpr std::size_t kWorldValueBytes = 255;  // 254 characters and a terminator

enum Category { kMonster, kItem, kArtifact, kWeapon, kCategoryCount };

enum MonsterRow {
  kFish, kDog, kZombie, kOgre, kKnight, kHellKnight, kArmy, kEnforcer, kVor,
  kFiend, kShalrath, kWizard, kNibblet, kCrawloid, kShambler, kMonsterRowCount
};
enum ItemRow {
  kShells, kBigShells, kSpikes, kBigSpikes, kCells, kBigCells, kRockets,
  kBigRocket, kHealth, kRotHealth, kSupHealth, kArmor1, kArmor2, kArmorInv,
  kItemRowCount
};
enum ArtifactRow {
  kMirrorWard, kEnvSuit, kInviso, kInvuln, kQuadDamage, kGillmask, kBell,
  kArtifactRowCount
};
enum WeaponRow {
  kSupShot, kNailgun, kSupNailgun, kGranade, kRockLaunch, kLightning,
  kScattergun, kPulsebow, kRivetgun, kWeaponRowCount
};

struct Origin {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t z = 0;
};

struct TallyRow {
  char label[kLabelBytes] = {};
  std::int32_t counts[kPlayModeCount] = {};
  Origin origin;
};

struct WorldInfo {
  char message[kWorldValueBytes] = {};
  char wad[kWorldValueBytes] = {};
  char worldtype[kWorldValueBytes] = {};
  char sounds[kWorldValueBytes] = {};
};

struct TallyStore {
  TallyRow monsters[kMonsterRowCount];
  TallyRow items[kItemRowCount];
  TallyRow artifacts[kArtifactRowCount];
  TallyRow weapons[kWeaponRowCount];
  // Entry i holds the origin of deathmatch spawn point i; entries that a
  // spawn point's commit never reached read as 0 0 0. Only the origin is
  // kept, 12 bytes a point, in blocks that are never moved: a map of a
  // million spawn points holds 12 MB of them.
  std::deque<Origin> deathmatch;
  std::int32_t last_deathmatch_index = -1;  // count = index + 1
  std::int32_t last_coop_index = -1;
  std::int32_t secret_count = 0;
  WorldInfo world;
};

// One category's table in the store, with its row count.
struct TallyTable {
  TallyRow* rows;
  int row_count;
};
struct ConstTallyTable {
  const TallyRow* rows;
  int row_count;
};

TallyTable tally_table(TallyStore& store, Category category);
ConstTallyTable tally_table(const TallyStore& store, Category category);

// The row labels of one category, in row order, without their padding.
struct LabelList {
  const char* const* labels;
  int row_count;
};
LabelList row_labels(Category category);

// Labels every row (right-aligned in 11 characters), clears every count and
// origin, and clears the deathmatch list. The indexes, the secret count and
// the world values keep the values they had since the store was made.
void init_tally_store(TallyStore& store);

// The origin recorded for deathmatch spawn point `index`; 0 0 0 when its
// entity was never committed.
Origin deathmatch_origin(const TallyStore& store, std::int32_t index);

// Adds one with 32-bit wrap-around: counters of a hostile map must never
// reach signed-overflow undefined behaviour.
inline std::int32_t bump(std::int32_t value) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) + 1u);
}
inline std::int32_t drop(std::int32_t value) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) - 1u);
}

}  // namespace tallymap
