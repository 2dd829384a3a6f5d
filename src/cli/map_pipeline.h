// One map through the run: found, opened, read and counted on whichever
// thread handles it, then handed to the run's outputs (the sinks) in the
// order of the maps. The pipeline knows nothing of what the sinks write.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <optional>

#include "check/map_checks.h"
#include "cli/console.h"
#include "cli/names.h"
#include "cli/run_items.h"
#include "rules/game_rules.h"
#include "output/run_files.h"
#include "output/sink.h"
#include "tally/run_tally.h"
#include "work/ordered_budget.h"
#include "work/slots.h"

namespace tallymap {

// What a run asks of each map, the same for all of them.
struct MapOptions {
  std::optional<GameId> game;       // --game; else the map's own keys tell
  Needs needs;                      // what the run's sinks read
  CheckOptions checks;              // the checks that make the findings
  int jobs = 1;                     // threads for the map's own work
  // A map of a size worth it that one thread scans is read ahead of the
  // scan on a thread of its own; not so the maps on threads, which keep
  // the cores busy and would each hold blocks read ahead.
  bool reads_ahead = true;
  // Shared by the maps on threads: what their spawn points may hold.
  OrderedBudget* spawn_budget = nullptr;
  // Shared by the maps of the run: the inner archive they read.
  InnerArchives* inner_archives = nullptr;
};

// Finds the map of each item by its names, by the lookup that opening
// uses, and each archive that items stand in.
RunFiles find_run_maps(const std::vector<RunItem>& items);

// One item's map on its way.
std::unique_ptr<MapInFlight> map_in_flight_for(const RunItem& item, int jobs);

// On whichever thread: opens the map, has each sink open its own output,
// scans the map, has each sink write and then settle. `run` holds what its
// outputs must not replace. The console lines of each step are said, and a
// failure's. With `scanning`, one of its slots is held up to the settling,
// which waits on the disk.
void handle_map(MapInFlight& map, const RunItem& item, const MapOptions& options, const RunFiles& run,
                const std::vector<Sink*>& sinks, Slots* scanning = nullptr);

// In the order of the maps: gives the map to each sink, with the console
// lines of each step, and counts it into the run's totals. `kept` holds
// the lines of a map handled on another thread ahead of its turn. True
// when every sink took the map and it had not failed.
bool finish_map(MapInFlight& map, RunFiles& run, const std::vector<Sink*>& sinks, RunTally& tally,
                const ConsoleLines* kept);

}  // namespace tallymap
