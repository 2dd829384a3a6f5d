// The tally store: everything one map's scan learns and the report shows,
// and nothing else. The scanner is its only writer; the report writer only
// reads it. A store made with TallyStore{} is in its starting state: zero
// counts, no spawn points, no secrets, empty world values.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "rules/entity_keys.h"
#include "tally/entity_records.h"
#include "tally/segmented_list.h"
#include "rules/game_rules.h"
#include "rules/play_modes.h"

namespace tallymap {

constexpr int kReportColumnCount = 4;  // EASY, MED, HARD, DM, always in this order
constexpr int kLabelChars = 11;                // the report right-aligns labels in 11 characters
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

// The longest whole value kept: a hostile map's value of a hundred
// megabytes on one line is no world value to carry into the data output.
constexpr std::size_t kMaxWholeValueBytes = 64 * 1024;

// One stretch of the spawn list. Its points stand in 6 bytes while every
// coordinate fits 16 bits, as a Quake map's do (its engines keep a map
// within +-4096 units, and BSP29's own bounds are 16-bit); the first one
// that does not widens the whole stretch to 12 bytes a point, once.
class SpawnSegment {
  struct NarrowOrigin {
    std::int16_t x = 0, y = 0, z = 0;
  };

 public:
  std::size_t size() const { return wide_ ? wide_points_.size() : narrow_points_.size(); }
  bool empty() const { return size() == 0; }
  // What its points take, without the blocks' own keeping.
  std::size_t bytes() const {
    return wide_ ? wide_points_.size() * sizeof(Origin) : narrow_points_.size() * sizeof(NarrowOrigin);
  }
  void push_back(const Origin& origin) {
    if (!wide_ && !fits(origin)) widen();
    if (wide_) {
      wide_points_.push_back(origin);
    } else {
      narrow_points_.push_back(narrow(origin));
    }
  }
  // New entries at 0 0 0.
  void resize(std::size_t size) {
    if (wide_) {
      wide_points_.resize(size);
    } else {
      narrow_points_.resize(size);
    }
  }
  Origin get(std::size_t i) const { return wide_ ? wide_points_[i] : wide(narrow_points_[i]); }
  void set(std::size_t i, const Origin& origin) {
    if (!wide_ && !fits(origin)) widen();
    if (wide_) {
      wide_points_[i] = origin;
    } else {
      narrow_points_[i] = narrow(origin);
    }
  }

 private:
  static_assert(sizeof(NarrowOrigin) == 6, "three 16-bit coordinates");
  static bool fits16(std::int32_t v) { return v >= INT16_MIN && v <= INT16_MAX; }
  static bool fits(const Origin& o) { return fits16(o.x) && fits16(o.y) && fits16(o.z); }
  static NarrowOrigin narrow(const Origin& o) {
    return {static_cast<std::int16_t>(o.x), static_cast<std::int16_t>(o.y), static_cast<std::int16_t>(o.z)};
  }
  static Origin wide(const NarrowOrigin& o) { return {o.x, o.y, o.z}; }
  void widen() {
    for (const NarrowOrigin& point : narrow_points_) wide_points_.push_back(wide(point));
    narrow_points_ = {};
    wide_ = true;
  }

  bool wide_ = false;
  std::deque<NarrowOrigin> narrow_points_;
  std::deque<Origin> wide_points_;
};

// The deathmatch spawn list: entry i holds the origin of spawn point i.
// Only the origin is kept, 6 or 12 bytes a point (SpawnSegment), in blocks
// that are never moved. The entries stand in segments, so that a scan in
// chunks hands each chunk's points over whole, neither copied nor held
// twice.
class SpawnList {
 public:
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // What its points take (SpawnSegment::bytes).
  std::size_t bytes() const { return bytes_; }
  void push_back(const Origin& origin) {
    changing(last(), [&](SpawnSegment& segment) { segment.push_back(origin); });
    ++size_;
  }
  // Grows the list to `size` entries, the new ones at 0 0 0.
  void resize(std::size_t size) {
    if (size <= size_) return;
    changing(last(), [&](SpawnSegment& segment) { segment.resize(segment.size() + (size - size_)); });
    size_ = size;
  }
  Origin get(std::size_t i) const {
    std::size_t s = segment_of(i);
    return segments_[s].get(i - starts_[s]);
  }
  void set(std::size_t i, const Origin& origin) {
    const std::size_t s = segment_of(i);
    changing(segments_[s], [&](SpawnSegment& segment) { segment.set(i - starts_[s], origin); });
  }
  // Puts the entries of `other` at the list's end, moving its segments.
  void append(SpawnList&& other) {
    for (SpawnSegment& segment : other.segments_) {
      if (segment.empty()) continue;
      starts_.push_back(size_);
      size_ += segment.size();
      bytes_ += segment.bytes();
      segments_.push_back(std::move(segment));
    }
    other = SpawnList{};
  }
  // Calls visit with entries [first, end) in order (end at most size()).
  template <typename Visit>
  void for_each(std::size_t first, std::size_t end, Visit visit) const {
    if (first >= end) return;
    std::size_t s = segment_of(first);
    for (std::size_t i = first - starts_[s]; first < end; ++first, ++i) {
      if (i == segments_[s].size()) {
        ++s;
        i = 0;
      }
      visit(segments_[s].get(i));
    }
  }

 private:
  SpawnSegment& last() {
    if (segments_.empty()) {
      segments_.emplace_back();
      starts_.push_back(0);
    }
    return segments_.back();
  }
  // A change to one segment, its size in bytes kept in bytes_: the first
  // wide point widens the whole segment.
  template <typename Change>
  void changing(SpawnSegment& segment, Change change) {
    bytes_ -= segment.bytes();
    change(segment);
    bytes_ += segment.bytes();
  }
  std::size_t segment_of(std::size_t i) const {
    return static_cast<std::size_t>(std::upper_bound(starts_.begin(), starts_.end(), i) - starts_.begin()) - 1;
  }

  std::vector<SpawnSegment> segments_;
  std::vector<std::size_t> starts_;  // the index of each segment's first entry
  std::size_t size_ = 0;
  std::size_t bytes_ = 0;
};

// An entity kind's parts as the scan holds them, to look a kind up
// without making a string of its class.
struct EntityKindView {
  std::string_view classname;
  std::int32_t spawnflags;
  const EntityNumbers& numbers;
};

struct KindLess {
  using is_transparent = void;
  static bool less(std::string_view a_class, std::int32_t a_flags, const EntityNumbers& a_numbers,
                   std::string_view b_class, std::int32_t b_flags, const EntityNumbers& b_numbers) {
    if (a_class != b_class) return a_class < b_class;
    if (a_flags != b_flags) return a_flags < b_flags;
    return a_numbers < b_numbers;
  }
  bool operator()(const EntityKind& a, const EntityKind& b) const { return a < b; }
  bool operator()(const EntityKind& a, const EntityKindView& b) const {
    return less(a.classname, a.spawnflags, a.numbers, b.classname, b.spawnflags, b.numbers);
  }
  bool operator()(const EntityKindView& a, const EntityKind& b) const {
    return less(a.classname, a.spawnflags, a.numbers, b.classname, b.spawnflags, b.numbers);
  }
};

// How many entities of each kind the map holds: what the rules of any game
// count from, in byte order of the class names, so that a document made
// from it is the same bytes every time.
using KindCounts = std::map<EntityKind, std::int64_t, KindLess>;

// Entities of the report's tables whose spawnflags or keys some game reads
// beyond the engine's bits: counted by row and kind, and into their rows
// once the map's game is known.
struct RowKind {
  int row;  // among the store's rows, the item variants applied
  EntityKind kind;
  bool operator<(const RowKind& other) const {
    return row != other.row ? row < other.row : kind < other.kind;
  }
};
using RowKindCounts = std::map<RowKind, std::int64_t>;

// For every name that an entity's target keys give, the kinds of the
// entities that give it: in a mode, a name is targeted when an entity of
// one of those kinds is placed.
using TargeterKinds = std::map<std::string, std::set<EntityKind>, std::less<>>;

// A monster that some game counts only by what targets it: every name
// that a target key may reach it by.
struct NamedMonster {
  EntityKind kind;
  std::vector<std::string> names;
};

// Counts over the nine play modes of the rules (rules/play_modes.h).
struct ModeCounts {
  std::int64_t counts[kPlayModeCount] = {};
};

// How many entities of each class the map holds, kept in every run, for
// the classes that the map's game has none of. A hostile map of countless
// classes keeps the kMaxClassNames first in byte order, whatever order the
// classes come in, so that a scan in chunks keeps the same; the entities of
// the others are counted apart.
constexpr std::size_t kMaxClassNames = 4096;
struct ClassTally {
  std::map<std::string, std::int64_t, std::less<>> counts;
  std::int64_t others = 0;  // entities of the classes past those kept
  // The entries of the classes added to lately, by a slot of their name's
  // length and ends, so that a map's few classes are found without a
  // search: nodes of `counts`, which a move hands over and a copy does not.
  static constexpr std::size_t kRecentSlots = 64;
  std::pair<const std::string, std::int64_t>* recent[kRecentSlots] = {};

  ClassTally() = default;
  ClassTally(const ClassTally& other) : counts(other.counts), others(other.others) {}
  ClassTally& operator=(const ClassTally& other) {
    counts = other.counts;
    others = other.others;
    for (auto*& entry : recent) entry = nullptr;
    return *this;
  }
  ClassTally(ClassTally&&) = default;
  ClassTally& operator=(ClassTally&&) = default;
};

// `count` more entities of `classname`.
void tally_class(ClassTally& tally, std::string_view classname, std::int64_t count = 1);

// A class of the map that its game has no spawn function for: how many
// entities, and the game's class nearest to it, if one is a small edit away.
struct UnknownClass {
  std::string classname;
  std::int64_t count = 0;
  std::string nearest;
};

// What the map's game makes of its entities: its classes as the game
// places them, the kill total the game shows, the secret total, and the
// classes it has none of.
struct GameCounts {
  GameChoice choice;
  std::map<std::string, ModeCounts, std::less<>> classes;
  ModeCounts kills;
  ModeCounts secrets;
  std::vector<UnknownClass> unknown;
  std::int64_t unknown_others = 0;  // entities of the classes past ClassTally's first
};

// What a list of spawn points asks before it grows.
struct SpawnGrowth {
  void (*grow)(void* context, std::size_t bytes) = nullptr;
  void* context = nullptr;
};
// Bytes of spawn points granted at a time: enough that asking costs
// nothing beside the list's growth.
constexpr std::size_t kSpawnGrant = std::size_t{48} << 10;

struct TallyStore {
  TallyRow rows[kTallyRowCount];  // the four tables, in category order
  // Entry i holds the origin of deathmatch spawn point i; entries that a
  // spawn point's commit never reached read as 0 0 0.
  SpawnList deathmatch;
  std::int32_t last_deathmatch_index = -1;  // count = index + 1
  // The maps of a run on threads share their memory: once the list has
  // grown past the bytes granted, the scan asks `grow` for kSpawnGrant
  // more (or what it grew by, if more), and it may wait. None by default.
  SpawnGrowth spawn_growth;
  std::size_t spawn_bytes_granted = 0;
  std::int32_t coop_count = 0;  // wraps at 2^31, as the classic tool's index did
  std::int32_t secret_count = 0;
  // Blocks at the top level that opened and closed: the map's entities. A
  // file that holds none is most likely no map at all.
  std::uint64_t entity_count = 0;
  WorldInfo world;
  // The kinds, the target names and the named monsters are kept only
  // when asked for (the data output, the summary): a hostile map of a
  // million names would otherwise cost a million entries in every run.
  bool keeps_kinds = false;
  KindCounts kinds;
  TargeterKinds targeters;
  std::vector<NamedMonster> named;
  // The entities one by one, for the checks and the picture, in map
  // order, and the values of the keys whose name holds "target" (but the
  // names), which may name an entity, as hashes. Kept only when asked for.
  bool keeps_entities = false;
  SegmentedList<EntityRecord> entities;
  std::vector<std::uint64_t> target_values;
  // The line feeds of the map's text, once it is scanned with entities.
  std::uint64_t line_feeds = 0;
  // For the picture: every brush's outline seen from above, as the path
  // data of an SVG picture (y up, so negated), by kind. Kept only when
  // asked for, with the entities.
  bool draws_outlines = false;
  PathText outlines[kOutlineKindCount];
  // Rows whose game is yet to be known (RowKind); always kept, few.
  RowKindCounts row_kinds;
  // The worldspawn's _tb_mod and _tb_def, which tell the map's game, and
  // the game of TrenchBroom's first line, "// Game: Quake 2" (the reader
  // sets whether the header of a compiled map is Quake 2's).
  bool game_keys_seen = false;
  std::string tb_mod;
  std::string tb_def;
  std::string tb_game;
  bool quake2_header = false;
  // The entities of each class, in every run.
  ClassTally class_tally;
  // Once the scan is done: the game's counts; `rows` then holds row_kinds
  // too, by the game's rules.
  GameCounts game;
};

// The spawn points of each kind: the index of the last one plus one, as
// the report counts them (a count that wrapped past 2^31 reads as 0).
inline std::int64_t deathmatch_spawn_count(const TallyStore& store) {
  return store.last_deathmatch_index < 0 ? 0 : std::int64_t{store.last_deathmatch_index} + 1;
}
inline std::int64_t coop_spawn_count(const TallyStore& store) {
  const std::int32_t last = static_cast<std::int32_t>(static_cast<std::uint32_t>(store.coop_count) - 1u);
  return last < 0 ? 0 : std::int64_t{last} + 1;
}

// Calls visit(i, origin) for spawn points [first, end) in list order; a
// point whose entity was never committed, past the list's end, reads
// 0 0 0.
template <typename Visit>
void for_each_spawn_point(const TallyStore& store, std::int64_t first, std::int64_t end, Visit visit) {
  const auto listed = static_cast<std::int64_t>(store.deathmatch.size());
  std::int64_t i = first;
  if (first < listed) {
    store.deathmatch.for_each(static_cast<std::size_t>(first), static_cast<std::size_t>(std::min(end, listed)),
                              [&](const Origin& origin) { visit(i++, origin); });
  }
  for (; i < end; ++i) visit(i, Origin{});
}

// One category's table in the store: its rows and their labels.
struct TallyTable {
  TallyRow* rows;
  const char* const* labels;
  int row_count;
};
struct ConstTallyTable {
  const TallyRow* rows;
  const char* const* labels;
  int row_count;
};

inline TallyTable tally_table(TallyStore& store, Category category) {
  const CategoryRows& c = kCategoryRows[category];
  return {store.rows + c.first_row, c.labels, c.row_count};
}
inline ConstTallyTable tally_table(const TallyStore& store, Category category) {
  const CategoryRows& c = kCategoryRows[category];
  return {store.rows + c.first_row, c.labels, c.row_count};
}

// One more, or one less, with 32-bit wrap-around: counters of a hostile map
// must never reach signed-overflow undefined behaviour.
inline std::int32_t wrapping_increment(std::int32_t value) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) + 1u);
}
inline std::int32_t wrapping_decrement(std::int32_t value) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) - 1u);
}

}  // namespace tallymap
