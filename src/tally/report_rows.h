// The report's rows: the four tables of monsters, items, artifacts and
// weapons, each row with its label, in the report's order, and the world
// values that head the report. Each written once; the row enums and the
// label lists are both made from them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "rules/play_modes.h"

namespace tallymap {

constexpr int kReportColumnCount = 4;  // EASY, MED, HARD, DM, always in this order
constexpr int kLabelChars = 11;                // the report right-aligns labels in 11 characters
constexpr std::size_t kWorldValueBytes = 255;  // 254 characters and a terminator

// The engine's bit of each of the report's columns: a set bit keeps the
// entity out of that column's count.
constexpr std::int32_t kReportColumnBits[kReportColumnCount] = {
    engine_bit(kPlayModes[kReportColumnModes[0]]), engine_bit(kPlayModes[kReportColumnModes[1]]),
    engine_bit(kPlayModes[kReportColumnModes[2]]), engine_bit(kPlayModes[kReportColumnModes[3]])};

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

#define TALLYMAP_ROW_LABEL(name, label) label,
inline constexpr const char* kMonsterLabels[] = {TALLYMAP_MONSTER_ROWS(TALLYMAP_ROW_LABEL)};
inline constexpr const char* kItemLabels[] = {TALLYMAP_ITEM_ROWS(TALLYMAP_ROW_LABEL)};
inline constexpr const char* kArtifactLabels[] = {TALLYMAP_ARTIFACT_ROWS(TALLYMAP_ROW_LABEL)};
inline constexpr const char* kWeaponLabels[] = {TALLYMAP_WEAPON_ROWS(TALLYMAP_ROW_LABEL)};
#undef TALLYMAP_ROW_LABEL

// Each category's rows: their labels, how many, and where they begin among
// the store's rows, in category order.
struct CategoryRows {
  const char* const* labels;
  int row_count;
  int first_row;
};
inline constexpr int kRowCounts[kCategoryCount] = {kMonsterRowCount, kItemRowCount, kArtifactRowCount,
                                                   kWeaponRowCount};
constexpr int first_row_of(int category) {
  int first = 0;
  for (int c = 0; c < category; ++c) first += kRowCounts[c];
  return first;
}
inline constexpr CategoryRows kCategoryRows[kCategoryCount] = {
    {kMonsterLabels, kRowCounts[kMonster], first_row_of(kMonster)},
    {kItemLabels, kRowCounts[kItem], first_row_of(kItem)},
    {kArtifactLabels, kRowCounts[kArtifact], first_row_of(kArtifact)},
    {kWeaponLabels, kRowCounts[kWeapon], first_row_of(kWeapon)},
};
constexpr int kTallyRowCount = first_row_of(kCategoryCount);

struct TallyRow {
  std::int32_t counts[kReportColumnCount] = {};

  bool operator==(const TallyRow& other) const {
    for (int c = 0; c < kReportColumnCount; ++c) {
      if (counts[c] != other.counts[c]) return false;
    }
    return true;
  }
};

struct WorldInfo {
  char message[kWorldValueBytes] = {};
  char wad[kWorldValueBytes] = {};
  char worldtype[kWorldValueBytes] = {};
  char sounds[kWorldValueBytes] = {};
  // What a value holds past its text above, when its line is longer than
  // the 254 characters that a line read takes (a long wad list): the report
  // shows the text alone, cut as the classic tool cut it, and the data
  // output the whole value. Empty for any other value, so that copying
  // the world values allocates nothing.
  std::string message_rest;
  std::string wad_rest;
  std::string worldtype_rest;
  std::string sounds_rest;
};

// The world values in the report's order, each by its key's name.
struct WorldField {
  const char* key;
  char (WorldInfo::*text)[kWorldValueBytes];
  std::string WorldInfo::*rest;
};
inline constexpr WorldField kWorldFields[] = {
    {"message", &WorldInfo::message, &WorldInfo::message_rest},
    {"wad", &WorldInfo::wad, &WorldInfo::wad_rest},
    {"worldtype", &WorldInfo::worldtype, &WorldInfo::worldtype_rest},
    {"sounds", &WorldInfo::sounds, &WorldInfo::sounds_rest},
};
constexpr int kWorldFieldCount = 4;
static_assert(sizeof kWorldFields / sizeof kWorldFields[0] == kWorldFieldCount, "one field a world value");

inline bool operator==(const WorldInfo& a, const WorldInfo& b) {
  for (const WorldField& field : kWorldFields) {
    if (std::string_view(a.*field.text) != std::string_view(b.*field.text) || a.*field.rest != b.*field.rest) return false;
  }
  return true;
}


// The longest whole value kept: a hostile map's value of a hundred
// megabytes on one line is no world value to carry into the data output.
constexpr std::size_t kMaxWholeValueBytes = 64 * 1024;

// One more, or one less, with 32-bit wrap-around: counters of a hostile map
// must never reach signed-overflow undefined behaviour.
inline std::int32_t wrapping_increment(std::int32_t value) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) + 1u);
}
inline std::int32_t wrapping_decrement(std::int32_t value) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) - 1u);
}

}  // namespace tallymap
