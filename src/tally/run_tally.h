// What the data output and the summary derive from a map's store, and
// their sums over a run, each derived here once. The report shows the
// store's own counts as the classic tool wrote them (output/report_body.cpp).
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "tally/tally_store.h"

namespace tallymap {

// Counts of a play mode each, summed over maps without wrapping.
struct ModeTotals {
  std::int64_t counts[kPlayModeCount] = {};
};

// The spawn points of each kind: the index of the last one plus one, as
// the report counts them (a count that wrapped past 2^31 reads as 0).
inline std::int64_t deathmatch_spawn_count(const TallyStore& store) {
  return store.last_deathmatch_index < 0 ? 0 : std::int64_t{store.last_deathmatch_index} + 1;
}
inline std::int64_t coop_spawn_count(const TallyStore& store) {
  const std::int32_t last = wrapping_decrement(store.coop_count);
  return last < 0 ? 0 : std::int64_t{last} + 1;
}

// The in-game kill count by play mode: the exact counts of the classes
// whose name begins with "monster_".
inline ModeTotals monster_totals(const ClassCounts& classes) {
  ModeTotals totals;
  for (const auto& entry : classes) {
    if (entry.first.compare(0, 8, "monster_") != 0) continue;
    for (int m = 0; m < kPlayModeCount; ++m) totals.counts[m] += entry.second.counts[m];
  }
  return totals;
}

// The sums over the maps of a run that got their counts; `maps` counts
// every map of the run, `failed` those that got none.
struct RunTally {
  std::int64_t maps = 0;
  std::int64_t failed = 0;
  std::int64_t rows[kTallyRowCount][kPlayModeCount] = {};
  std::map<std::string, ModeTotals, std::less<>> classes;
  ModeTotals monsters;
  std::int64_t secrets = 0;
  std::int64_t coop_spawns = 0;
  std::int64_t deathmatch_spawns = 0;
  std::uint64_t entities = 0;
};

inline void add_failed_to_run(RunTally& run) {
  ++run.maps;
  ++run.failed;
}

inline void add_to_run(RunTally& run, const TallyStore& store) {
  ++run.maps;
  for (int r = 0; r < kTallyRowCount; ++r) {
    for (int m = 0; m < kPlayModeCount; ++m) run.rows[r][m] += store.rows[r].counts[m];
  }
  for (const auto& entry : store.classes) {
    ModeTotals& sum = run.classes[entry.first];
    for (int m = 0; m < kPlayModeCount; ++m) sum.counts[m] += entry.second.counts[m];
  }
  ModeTotals monsters = monster_totals(store.classes);
  for (int m = 0; m < kPlayModeCount; ++m) run.monsters.counts[m] += monsters.counts[m];
  run.secrets += store.secret_count;
  run.coop_spawns += coop_spawn_count(store);
  run.deathmatch_spawns += deathmatch_spawn_count(store);
  run.entities += store.entity_count;
}

}  // namespace tallymap
