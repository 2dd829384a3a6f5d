// What the data output and the summary derive from a map's store, and
// their sums over a run, each derived here once. The report shows the
// store's own counts as the classic tool wrote them (output/report_body.cpp).
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "tally/tally_store.h"

namespace tallymap {

inline void add_mode_counts(ModeCounts& into, const ModeCounts& counts) {
  for (int m = 0; m < kPlayModeCount; ++m) into.counts[m] += counts.counts[m];
}

// The sums over the maps of a run that got their counts; `maps` counts
// every map of the run, `failed` those that got none.
struct RunTally {
  std::int64_t maps = 0;
  std::int64_t failed = 0;
  std::int64_t rows[kTallyRowCount][kReportColumnCount] = {};
  std::map<std::string, ModeCounts, std::less<>> classes;
  ModeCounts kills;
  ModeCounts secrets;
  std::int64_t coop_spawns = 0;
  std::int64_t deathmatch_spawns = 0;
  std::uint64_t entities = 0;
  RunBalance balance;
};

inline void add_failed_to_run(RunTally& run) {
  ++run.maps;
  ++run.failed;
}

inline void add_to_run(RunTally& run, const TallyStore& store) {
  ++run.maps;
  for (int r = 0; r < kTallyRowCount; ++r) {
    for (int m = 0; m < kReportColumnCount; ++m) run.rows[r][m] += store.report.rows[r].counts[m];
  }
  for (const auto& [name, counts] : store.game.classes) add_mode_counts(run.classes[name], counts);
  add_mode_counts(run.kills, store.game.kills);
  add_mode_counts(run.secrets, store.game.secrets);
  run.coop_spawns += coop_spawn_count(store.report);
  run.deathmatch_spawns += deathmatch_spawn_count(store.report);
  run.entities += store.report.entity_count;
  add_balance(run.balance, store.balance);
}

}  // namespace tallymap
