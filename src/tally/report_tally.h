// What the report shows of a map: the counts of its four tables, the
// deathmatch spawn list, the coop and secret counts and the world values,
// as the classic tool counted them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>

#include "rules/entity_keys.h"
#include "rules/game_view.h"
#include "tally/report_rows.h"
#include "tally/scanned_entity.h"
#include "tally/spawn_list.h"

namespace tallymap {

// Entities of the report's tables whose spawnflags or keys some game reads
// beyond the engine's bits: counted by row and kind, and into their rows
// once the map's game is known.
struct RowKind {
  int row;  // among the store's rows, the item variants applied
  EntityKind kind;
  bool operator<(const RowKind& other) const {
    return row != other.row ? row < other.row : kind < other.kind;
  }
  bool operator==(const RowKind& other) const { return row == other.row && kind == other.kind; }
};
using RowKindCounts = std::map<RowKind, std::int64_t>;

struct ReportTally {
  TallyRow rows[kTallyRowCount];  // the four tables, in category order
  // Rows whose game is yet to be known (RowKind); always kept, few.
  RowKindCounts row_kinds;
  // Entry i holds the origin of deathmatch spawn point i; entries that a
  // spawn point's commit never reached read as 0 0 0.
  SpawnList deathmatch;
  std::int32_t last_deathmatch_index = -1;  // count = index + 1
  std::int32_t coop_count = 0;  // wraps at 2^31, as the classic tool's index did
  std::int32_t secret_count = 0;
  // Blocks at the top level that opened and closed: the map's entities. A
  // file that holds none is most likely no map at all.
  std::uint64_t entity_count = 0;
  // The world values as the last worldspawn committed found them, and
  // whether one did.
  WorldInfo world;
  bool world_taken = false;

  // Every field: a fold that misses one differs from one thread's scan.
  bool operator==(const ReportTally& o) const {
    for (int r = 0; r < kTallyRowCount; ++r) {
      if (!(rows[r] == o.rows[r])) return false;
    }
    return row_kinds == o.row_kinds && deathmatch == o.deathmatch && last_deathmatch_index == o.last_deathmatch_index &&
           coop_count == o.coop_count && secret_count == o.secret_count && entity_count == o.entity_count &&
           world == o.world && world_taken == o.world_taken;
  }
};

// The spawn points of each kind: the index of the last one plus one, as
// the report counts them (a count that wrapped past 2^31 reads as 0).
inline std::int64_t deathmatch_spawn_count(const ReportTally& store) {
  return store.last_deathmatch_index < 0 ? 0 : std::int64_t{store.last_deathmatch_index} + 1;
}
inline std::int64_t coop_spawn_count(const ReportTally& store) {
  const std::int32_t last = static_cast<std::int32_t>(static_cast<std::uint32_t>(store.coop_count) - 1u);
  return last < 0 ? 0 : std::int64_t{last} + 1;
}

// Calls visit(i, origin) for spawn points [first, end) in list order; a
// point whose entity was never committed, past the list's end, reads
// 0 0 0.
template <typename Visit>
void for_each_spawn_point(const ReportTally& store, std::int64_t first, std::int64_t end, Visit visit) {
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

inline TallyTable tally_table(ReportTally& store, Category category) {
  const CategoryRows& c = kCategoryRows[category];
  return {store.rows + c.first_row, c.labels, c.row_count};
}
inline ConstTallyTable tally_table(const ReportTally& store, Category category) {
  const CategoryRows& c = kCategoryRows[category];
  return {store.rows + c.first_row, c.labels, c.row_count};
}

// Puts a spawn point's origin at entry `index` of the list (none when the
// index is negative, as after 2^31 spawn lines).
void place_spawn_point(ReportTally& report, std::int32_t index, const Origin& origin);

// Counts an entity as the classic tool did: its rows (or its row kind,
// when some game decides its placement), its spawn point, the deathmatch,
// coop and secret lines before it, and, for a worldspawn, the world values
// as they stand.
void add_entity(ReportTally& report, const ScannedEntity& entity, const WorldInfo& world);

// Puts the counts of a chunk, scanned on its own, after those of the map
// before it: its rows and row kinds added, its spawn points from the map's
// next index on, its counts added, its world values if it took any.
void merge_chunk(ReportTally& into, ReportTally&& chunk);

// The lines alone of an entity that never commits, open at the map's end.
void add_lines(ReportTally& report, const ScannedEntity& entity);

// Adds the row kinds into the rows, in the report's columns, as the map's
// game places them.
void add_row_kinds(ReportTally& report, const GameView& view);

}  // namespace tallymap
