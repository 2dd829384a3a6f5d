/*
 * Reduces each map to a SummaryLine when its turn comes and prints nothing until the run ends,
 * because the column widths and the totals depend on all the lines. The totals are kept in a
 * SummaryLine too, so they go through the same formatting as a map's figures.
 */
#include "output/run_summary.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "rules/game_rules.h"

namespace tallymap {
namespace {

// Each heading with its leading blanks is as wide as its field in counts_text ("  EASY" is 6 for
// %6, "  HARD RATIO" 12 for %12.2f), so the two must change together.
constexpr char kHeads[] = "  EASY  NORMAL  HARD  NIGHTMARE    DM  HARD RATIO  SECRETS  COOP  DM SPAWNS";

std::string ascii(std::string text) {
  for (char& c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) c = '?';
  }
  return text;
}

std::string counts_text(const SummaryLine& line) {
  const ModeCounts& k = line.kills;
  char ratio[32] = "           -";
  // Without a positive health there is nothing to divide by and the dash stays; 1500 damage over
  // 1000 health gives 1.50.
  if (line.has_ratio && line.hard_health > 0) {
    std::snprintf(ratio, sizeof ratio, "%12.2f", line.hard_damage / static_cast<double>(line.hard_health));
  }
  char text[200];
  std::snprintf(text, sizeof text, "%6" PRId64 "%8" PRId64 "%6" PRId64 "%11" PRId64 "%6" PRId64 "%s%9" PRId64 "%6" PRId64
                "%11" PRId64,
                k.counts[kSummaryModes[0]], k.counts[kSummaryModes[1]], k.counts[kSummaryModes[2]], k.counts[kSummaryModes[3]],
                k.counts[kSummaryModes[4]], ratio, line.secrets, line.coop_spawns, line.deathmatch_spawns);
  return text;
}

// The test keeps the unsigned subtraction from wrapping when the name is longer than the width.
std::string padded(const std::string& name, std::size_t width) {
  return name + std::string(width > name.size() ? width - name.size() : 0, ' ');
}

}  // namespace

SummaryLine summary_line(const std::string& map, const TallyStore& store) {
  SummaryLine line;
  line.map = map;
  line.ok = true;
  line.game = game_rules(store.game.choice.game).name;
  line.kills = store.game.kills;
  if (store.balance.none == nullptr) {
    const ModeBalance& hard = store.balance.modes[kHard];
    line.has_ratio = true;
    for (double d : hard.damage) line.hard_damage += d;
    line.hard_health = hard.monster_health;
  }
  line.secrets = store.report.secret_count;
  line.coop_spawns = coop_spawn_count(store.report);
  line.deathmatch_spawns = deathmatch_spawn_count(store.report);
  return line;
}

std::string format_run_summary(const std::vector<SummaryLine>& lines) {
  std::size_t width = 5;  // "TOTAL"
  std::size_t game_width = 4;  // "GAME"
  SummaryLine total;
  for (const SummaryLine& line : lines) {
    width = std::max(width, line.map.size());
    game_width = std::max(game_width, line.game.size());
    // Skipped only after the widths are taken, since a failed map's name is still printed.
    if (!line.ok) continue;
    add_mode_counts(total.kills, line.kills);
    if (line.has_ratio) {
      total.has_ratio = true;
      // Sums both parts instead of averaging ratios: 100/100 and 900/300 total 1000/400, shown as
      // 2.50, not 2.00.
      total.hard_damage += line.hard_damage;
      total.hard_health += line.hard_health;
    }
    total.secrets += line.secrets;
    total.coop_spawns += line.coop_spawns;
    total.deathmatch_spawns += line.deathmatch_spawns;
  }
  std::string text = padded("MAP", width) + "  " + padded("GAME", game_width) + kHeads + "\n";
  for (const SummaryLine& line : lines) {
    text += padded(ascii(line.map), width) + "  ";
    text += line.ok ? padded(line.game, game_width) + counts_text(line) : "failed";
    text += "\n";
  }
  text += padded("TOTAL", width) + "  " + padded("", game_width) + counts_text(total) + "\n";
  return text;
}

namespace {

class SummarySink : public Sink {
 public:
  explicit SummarySink(std::function<void(const std::string&)> show) : show_(std::move(show)) {}

  Needs needs() const override {
    Needs needs;
    // summary_line reads store.game, which is made from the kinds.
    needs.kinds = true;
    return needs;
  }

  Done take(MapInFlight& map, RunFiles&) override {
    if (map.ok()) {
      lines_.push_back(summary_line(map.names.map_shown, map.store));
    } else {
      // ok keeps its default of false, which makes the row read "failed" and stay out of the
      // totals.
      SummaryLine failed;
      failed.map = map.names.map_shown;
      lines_.push_back(failed);
    }
    return {};
  }

  Done finish(const RunTally&) override {
    show_(format_run_summary(lines_));
    return {};
  }

 private:
  std::function<void(const std::string&)> show_;
  std::vector<SummaryLine> lines_;
};

}  // namespace

std::unique_ptr<Sink> make_summary_sink(std::function<void(const std::string&)> show) {
  return std::make_unique<SummarySink>(std::move(show));
}

}  // namespace tallymap
