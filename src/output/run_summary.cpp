#include "output/run_summary.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

namespace tallymap {
namespace {

constexpr char kHeads[] = "  EASY   MED  HARD    DM  SECRETS  COOP  DM SPAWNS";

std::string ascii(std::string text) {
  for (char& c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) c = '?';
  }
  return text;
}

std::string counts_text(const ModeTotals& monsters, std::int64_t secrets, std::int64_t coop, std::int64_t deathmatch) {
  char text[160];
  std::snprintf(text, sizeof text, "%6" PRId64 "%6" PRId64 "%6" PRId64 "%6" PRId64 "%9" PRId64 "%6" PRId64 "%11" PRId64,
                monsters.counts[0], monsters.counts[1], monsters.counts[2], monsters.counts[3], secrets, coop,
                deathmatch);
  return text;
}

std::string padded(const std::string& name, std::size_t width) {
  return name + std::string(width > name.size() ? width - name.size() : 0, ' ');
}

}  // namespace

SummaryLine summary_line(const std::string& map, const TallyStore& store) {
  SummaryLine line;
  line.map = map;
  line.ok = true;
  line.monsters = monster_totals(store.classes);
  line.secrets = store.secret_count;
  line.coop_spawns = coop_spawn_count(store);
  line.deathmatch_spawns = deathmatch_spawn_count(store);
  return line;
}

std::string format_run_summary(const std::vector<SummaryLine>& lines, const RunTally& run) {
  std::size_t width = 5;  // "TOTAL"
  for (const SummaryLine& line : lines) width = std::max(width, line.map.size());
  std::string text = padded("MAP", width) + kHeads + "\n";
  for (const SummaryLine& line : lines) {
    text += padded(ascii(line.map), width);
    text += line.ok ? counts_text(line.monsters, line.secrets, line.coop_spawns, line.deathmatch_spawns) : "  failed";
    text += "\n";
  }
  text += padded("TOTAL", width) + counts_text(run.monsters, run.secrets, run.coop_spawns, run.deathmatch_spawns) + "\n";
  return text;
}

namespace {

class SummarySink : public Sink {
 public:
  explicit SummarySink(std::function<void(const std::string&)> show) : show_(std::move(show)) {}

  Done take(MapJob& map, RunFiles&) override {
    lines_.push_back(map.ok() ? summary_line(map.map_shown, map.store) : SummaryLine{map.map_shown, false, {}, 0, 0, 0});
    return {};
  }

  Done finish(const RunTally& run) override {
    show_(format_run_summary(lines_, run));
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
