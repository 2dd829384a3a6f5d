#include "tally/report_tally.h"

#include "rules/game_rules.h"

namespace tallymap {
namespace {

std::int32_t wrapping_add(std::int32_t a, std::uint32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + b);
}

void count_row(TallyRow* table, int row, std::int32_t spawnflags) {
  for (int column = 0; column < kReportColumnCount; ++column) {
    if ((spawnflags & kReportColumnBits[column]) == 0) {
      table[row].counts[column] = wrapping_increment(table[row].counts[column]);
    }
  }
}

}  // namespace

void place_spawn_point(ReportTally& report, std::int32_t index, const Origin& origin) {
  if (index < 0) return;
  auto slot = static_cast<std::size_t>(index);
  // Spawn points come one after another; a gap (two deathmatch lines in
  // one entity) leaves entries at 0 0 0.
  if (slot == report.deathmatch.size()) {
    report.deathmatch.push_back(origin);
  } else {
    if (slot > report.deathmatch.size()) report.deathmatch.resize(slot + 1);
    report.deathmatch.set(slot, origin);
  }
}

void merge_chunk(ReportTally& into, ReportTally&& chunk) {
  // The chunk's index counts from -1; in the map it goes on from the map's.
  const std::int32_t base = into.last_deathmatch_index;
  auto map_index = [base](std::int32_t index) { return wrapping_add(wrapping_add(base, static_cast<std::uint32_t>(index)), 1u); };
  SpawnList& points = chunk.deathmatch;
  const std::int64_t first_slot = std::int64_t{base} + 1;
  if (first_slot + static_cast<std::int64_t>(points.size()) <= std::int64_t{INT32_MAX} + 1) {
    // Handed over whole, right after the map's (a gap before them stays
    // 0 0 0).
    if (!points.empty()) into.deathmatch.resize(static_cast<std::size_t>(first_slot));
    into.deathmatch.append(std::move(points));
  } else {
    // Past 2^31 spawn lines the indices wrap, and points go one by one.
    points.for_each(0, points.size(), [&, i = std::int32_t{0}](const Origin& origin) mutable {
      place_spawn_point(into, map_index(i++), origin);
    });
  }
  into.last_deathmatch_index = map_index(chunk.last_deathmatch_index);
  for (int r = 0; r < kTallyRowCount; ++r) {
    for (int c = 0; c < kReportColumnCount; ++c) {
      into.rows[r].counts[c] = wrapping_add(into.rows[r].counts[c], static_cast<std::uint32_t>(chunk.rows[r].counts[c]));
    }
  }
  for (const auto& [row_kind, count] : chunk.row_kinds) into.row_kinds[row_kind] += count;
  into.coop_count = wrapping_add(into.coop_count, static_cast<std::uint32_t>(chunk.coop_count));
  into.secret_count = wrapping_add(into.secret_count, static_cast<std::uint32_t>(chunk.secret_count));
  into.entity_count += chunk.entity_count;
  if (chunk.world_taken) {
    into.world = std::move(chunk.world);
    into.world_taken = true;
  }
}

void add_lines(ReportTally& report, const ScannedEntity& entity) {
  report.last_deathmatch_index = wrapping_add(report.last_deathmatch_index, entity.deathmatch_lines);
  report.coop_count = wrapping_add(report.coop_count, entity.coop_lines);
  report.secret_count = wrapping_add(report.secret_count, entity.secret_lines);
}

void add_entity(ReportTally& report, const ScannedEntity& entity, const WorldInfo& world) {
  add_lines(report, entity);
  if (entity.closes) ++report.entity_count;
  // Most entities name no row: every entry -1, whose bits ANDed stay negative.
  static_assert(kCategoryCount == 4, "the rows tested at once");
  const bool any_row = (entity.rows[0] & entity.rows[1] & entity.rows[2] & entity.rows[3]) >= 0;
  for (int c = 0; any_row && c < kCategoryCount; ++c) {
    const int row = entity.rows[c];
    if (row < 0) continue;
    if (placement_depends_on_game(entity.spawnflags, entity.numbers)) {
      // Counted once the map's game is known (add_row_kinds).
      ++report.row_kinds[RowKind{kCategoryRows[c].first_row + row,
                                 EntityKind{std::string(entity.class_name()), entity.spawnflags, entity.numbers}}];
    } else {
      count_row(tally_table(report, static_cast<Category>(c)).rows, row, entity.spawnflags);
    }
  }
  if (entity.deathmatch) place_spawn_point(report, report.last_deathmatch_index, entity.origin);
  if (entity.worldspawn) {
    report.world = world;  // all four values, each replacing the old text whole
    report.world_taken = true;
  }
}

void add_row_kinds(ReportTally& report, const GameView& view) {
  for (const auto& [row_kind, count] : report.row_kinds) {
    const ModeMask placed = kind_view(view, row_kind.kind).placed;
    TallyRow& row = report.rows[row_kind.row];
    for (int c = 0; c < kReportColumnCount; ++c) {
      if (placed & (1u << kReportColumnModes[c])) {
        row.counts[c] = static_cast<std::int32_t>(static_cast<std::uint32_t>(row.counts[c]) +
                                                  static_cast<std::uint32_t>(count));
      }
    }
  }
}

}  // namespace tallymap
