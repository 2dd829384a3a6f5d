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

// The rows of the four tally tables, each written once: its name in the
// code and its label in the report, in row order. The row enums and the
// label lists are both made from these.
#define TALLYMAP_MONSTER_ROWS(ROW)                                                                       \
  ROW(kFish, "FISH") ROW(kDog, "DOG") ROW(kZombie, "ZOMBIE") ROW(kOgre, "OGRE") ROW(kKnight, "KNIGHT")   \
  ROW(kHellKnight, "HELL KNIGHT") ROW(kArmy, "ARMY") ROW(kEnforcer, "ENFORCER") ROW(kVor, "VOR")         \
  ROW(kFiend, "FIEND") ROW(kShalrath, "SHALRATH") ROW(kWizard, "WIZARD") ROW(kNibblet, "NIBBLET")        \
  ROW(kCrawloid, "CRAWLOID") ROW(kShambler, "SHAMBLER")
#define TALLYMAP_ITEM_ROWS(ROW)                                                                          \
  ROW(kShells, "SHELLS") ROW(kBigShells, "BIG SHELLS") ROW(kSpikes, "SPIKES") ROW(kBigSpikes, "BIG SPIKES") \
  ROW(kCells, "CELLS") ROW(kBigCells, "BIG CELLS") ROW(kRockets, "ROCKETS") ROW(kBigRocket, "BIG ROCKET")   \
  ROW(kHealth, "HEALTH") ROW(kRotHealth, "ROT HEALTH") ROW(kSupHealth, "SUP HEALTH")                      \
  ROW(kArmor1, "ARMOR 1") ROW(kArmor2, "ARMOR 2") ROW(kArmorInv, "ARMOR INV")
#define TALLYMAP_ARTIFACT_ROWS(ROW)                                                                      \
  ROW(kMirrorWard, "MIRROR WARD") ROW(kEnvSuit, "ENV SUIT") ROW(kInviso, "INVISO") ROW(kInvuln, "INVULN") \
  ROW(kQuadDamage, "QUAD DAMAGE") ROW(kGillmask, "GILLMASK") ROW(kBell, "BELL")
#define TALLYMAP_WEAPON_ROWS(ROW)                                                                        \
  ROW(kSupShot, "SUP SHOT") ROW(kNailgun, "NAILGUN") ROW(kSupNailgun, "SUP NAILGUN")                     \
  ROW(kGranade, "GRANADE") ROW(kRockLaunch, "ROCK LAUNCH") ROW(kLightning, "LIGHTNING")                  \
  ROW(kScattergun, "SCATTERGUN") ROW(kPulsebow, "PULSEBOW") ROW(kRivetgun, "RIVETGUN")

#define TALLYMAP_ROW_NAME(name, label) name,
enum MonsterRow { TALLYMAP_MONSTER_ROWS(TALLYMAP_ROW_NAME) kMonsterRowCount };
enum ItemRow { TALLYMAP_ITEM_ROWS(TALLYMAP_ROW_NAME) kItemRowCount };
enum ArtifactRow { TALLYMAP_ARTIFACT_ROWS(TALLYMAP_ROW_NAME) kArtifactRowCount };
enum WeaponRow { TALLYMAP_WEAPON_ROWS(TALLYMAP_ROW_NAME) kWeaponRowCount };
#undef TALLYMAP_ROW_NAME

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

// Puts the store in its starting state: every row labelled (right-aligned
// in 11 characters) with zero counts, no spawn points, no secrets, empty
// world values. The DOS tool set the indexes and world values only at its
// start; a store made anew for each map is the same thing.
void init_tally_store(TallyStore& store);

// The origin recorded for deathmatch spawn point `index`; 0 0 0 when its
// entity was never committed.
Origin deathmatch_origin(const TallyStore& store, std::int32_t index);

// One more, or one less, with 32-bit wrap-around: counters of a hostile map
// must never reach signed-overflow undefined behaviour.
inline std::int32_t wrapping_increment(std::int32_t value) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) + 1u);
}
inline std::int32_t wrapping_decrement(std::int32_t value) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) - 1u);
}

}  // namespace tallymap
