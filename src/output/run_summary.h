// The run's summary table (--summary): a line per map with its game, its
// kill total in the single-player skills and in deathmatch, its secrets
// and spawn points as the report counts them, and a TOTAL line, in plain
// ASCII for a terminal or a mail.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "output/sink.h"
#include "tally/run_tally.h"

namespace tallymap {

// The kill totals that a map's line shows, of the nine modes: the
// single-player skills and deathmatch.
inline constexpr PlayMode kSummaryModes[] = {kEasy, kNormal, kHard, kNightmare, kDeathmatch};

struct SummaryLine {
  std::string map;  // as the console shows it
  bool ok = false;
  std::string game;
  ModeCounts kills;
  // Hard's balance: its damage over its monsters' health, when the game
  // has the figures and the mode has monsters.
  bool has_ratio = false;
  double hard_damage = 0;
  std::int64_t hard_health = 0;
  std::int64_t secrets = 0;
  std::int64_t coop_spawns = 0;
  std::int64_t deathmatch_spawns = 0;
};

SummaryLine summary_line(const std::string& map, const TallyStore& store);

// The table's text, every line ending in "\n"; the TOTAL line sums the
// maps that got their counts.
std::string format_run_summary(const std::vector<SummaryLine>& lines);

// The summary as a sink of the run: a line a map, and the table, given to
// `show` at the run's end.
std::unique_ptr<Sink> make_summary_sink(std::function<void(const std::string&)> show);

}  // namespace tallymap
