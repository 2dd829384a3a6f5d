#include "report/report_internal.h"

#include <algorithm>

namespace tallymap {
namespace {

constexpr int kSpawnsPerLine = 3;
constexpr std::size_t kLongestSpawnChars = 3 * 11 + 12 + 2;  // three of -2147483648, the frame, CR LF

// "%4d" into `out`: right-aligned in at least four characters, never cut.
char* put_number(char* out, std::int32_t value) {
  char digits[11];
  int n = 0;
  // Work in unsigned so that INT32_MIN needs no special case.
  std::uint32_t magnitude = value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  do {
    digits[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) digits[n++] = '-';
  for (int pad = 4 - n; pad > 0; --pad) *out++ = ' ';
  while (n > 0) *out++ = digits[--n];
  return out;
}

// "   ( %4d, %4d, %4d )", and CR LF after every third entry.
char* put_spawn(char* out, const Origin& origin, bool ends_line) {
  out = put_number(std::copy_n("   ( ", 5, out), origin.x);
  out = put_number(std::copy_n(", ", 2, out), origin.y);
  out = put_number(std::copy_n(", ", 2, out), origin.z);
  out = std::copy_n(" )", 2, out);
  if (ends_line) out = std::copy_n("\r\n", 2, out);
  return out;
}

// Straight into the stream's buffer, in its CR LF lines: a million spawn
// points make a 23 MB list, most of such a run's time.
void write_spawn_list(ReportStream& report, const TallyStore& store) {
  // The points in list order; those whose entity was never committed, past
  // the list's end, stand at 0 0 0.
  auto point = store.deathmatch.begin();
  for (std::int64_t i = 0; i <= store.last_deathmatch_index; ++i) {
    Origin origin;
    if (point != store.deathmatch.end()) origin = *point++;
    char* start = report_room(report, kLongestSpawnChars);
    char* end = put_spawn(start, origin, (i + 1) % kSpawnsPerLine == 0);
    report_advance(report, static_cast<std::size_t>(end - start));
  }
}

}  // namespace

void write_report_body(ReportStream& report, const TallyStore& store) {
  write_count_tables(report, store);

  // One spawn point of a kind is no list: the section needs two or more.
  if (store.last_deathmatch_index > 0) {
    report_printf(report, "Deathmatch spawns: %d\n\n", wrapping_increment(store.last_deathmatch_index));
    write_spawn_list(report, store);
    report_printf(report, "\n\n");
  }
  if (store.last_coop_index > 0) {
    report_printf(report, "      Coop spawns: %d\n\n", wrapping_increment(store.last_coop_index));
  }
  report_printf(report, "          Secrets: %d\n", store.secret_count);
  report_printf(report, "%c", kFormFeed);
}

}  // namespace tallymap
