#include "output/report_internal.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "work/ordered_work.h"

namespace tallymap {
namespace {

constexpr int kSpawnsPerLine = 3;
constexpr std::size_t kLongestSpawnChars = 3 * 11 + 12 + 2;  // three of -2147483648, the frame, CR LF

// "   ( %4d, %4d, %4d )", and CR LF after every third entry.
char* put_spawn(char* out, const Origin& origin, bool ends_line) {
  out = put_number(std::copy_n("   ( ", 5, out), origin.x, 4);
  out = put_number(std::copy_n(", ", 2, out), origin.y, 4);
  out = put_number(std::copy_n(", ", 2, out), origin.z, 4);
  out = std::copy_n(" )", 2, out);
  if (ends_line) out = std::copy_n("\r\n", 2, out);
  return out;
}

// Spawn points [first, end) of the list, in its CR LF lines, at `out`,
// which has room for them.
char* put_spawns(char* out, const TallyStore& store, std::int64_t first, std::int64_t end) {
  for_each_spawn_point(store.report, first, end, [&](std::int64_t i, const Origin& origin) {
    out = put_spawn(out, origin, (i + 1) % kSpawnsPerLine == 0);
  });
  return out;
}

// A long list is formatted on several threads in pieces of whole lines, a
// few pieces ahead of the one going out, so that memory holds only those.
constexpr std::int64_t kPieceSpawns = 3 * 1024;

// Straight into the stream's buffer, in its CR LF lines; a long list on
// threads.
void write_spawn_list(ReportStream& report, const TallyStore& store, int jobs) {
  const std::int64_t count = deathmatch_spawn_count(store.report);
  const std::int64_t pieces = (count + kPieceSpawns - 1) / kPieceSpawns;
  if (jobs <= 1 || pieces <= 1) {
    for (std::int64_t i = 0; i < count; ++i) {
      char* start = report_room(report, kLongestSpawnChars);
      report_advance(report, static_cast<std::size_t>(put_spawns(start, store, i, i + 1) - start));
    }
    return;
  }
  // Piece k goes into text[k % ahead]: the bound keeps a slot's piece until
  // it has gone out. The buffers are made here, not on the threads, so that
  // they come from this thread's memory and go back to it.
  const std::size_t ahead = static_cast<std::size_t>(jobs) + 1;
  std::vector<std::vector<char>> text(ahead, std::vector<char>(static_cast<std::size_t>(kPieceSpawns) * kLongestSpawnChars));
  std::vector<std::size_t> used(ahead, 0);
  run_ordered(
      {static_cast<std::size_t>(pieces), jobs, ahead},
      [&](int, std::size_t k) {
        const std::int64_t first = static_cast<std::int64_t>(k) * kPieceSpawns;
        char* start = text[k % ahead].data();
        used[k % ahead] = static_cast<std::size_t>(put_spawns(start, store, first, std::min(count, first + kPieceSpawns)) - start);
      },
      [&](std::size_t k) {
        report_bytes(report, text[k % ahead].data(), used[k % ahead]);
        return true;
      });
}

}  // namespace

void write_report_body(ReportStream& report, const TallyStore& store, int jobs) {
  write_count_tables(report, store);

  // One spawn point of a kind is no list: the section needs two or more.
  if (store.report.last_deathmatch_index > 0) {
    report_printf(report, "Deathmatch spawns: %d\n\n", wrapping_increment(store.report.last_deathmatch_index));
    write_spawn_list(report, store, jobs);
    report_printf(report, "\n\n");
  }
  // The classic tool kept the last coop index, the count less one, and
  // showed the line when that index was above 0: for two or more.
  if (wrapping_decrement(store.report.coop_count) > 0) {
    report_printf(report, "      Coop spawns: %d\n\n", store.report.coop_count);
  }
  report_printf(report, "          Secrets: %d\n", store.report.secret_count);
  report_printf(report, "%c", kFormFeed);
}

}  // namespace tallymap
