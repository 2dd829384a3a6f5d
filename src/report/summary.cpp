/*
 * Writes all that follows the header: the count tables, the deathmatch spawn list, the coop spawn
 * count, the secrets and the closing form feed. The spawn sections depend on the store's last
 * indexes, not on counts.
 */
#include "report/report.h"

namespace tallymap {
namespace {

constexpr int kSpawnsPerLine = 3;

void write_spawn(ReportStream& report, const Origin& origin) {
  report_literal(report, "   ( ");
  report_number(report, origin.x, 4);
  report_literal(report, ", ");
  report_number(report, origin.y, 4);
  report_literal(report, ", ");
  report_number(report, origin.z, 4);
  report_literal(report, " )");
}

}  // namespace

void write_report_body(ReportStream& report, const TallyStore& store) {
  write_count_tables(report, store);

  // One spawn point of a kind is no list: the section needs two or more.
  if (store.last_deathmatch_index > 0) {
    report_literal(report, "Deathmatch spawns: ");
    // The store keeps the last index, so the count is one more: index 4 means five spawns.
    report_number(report, bump(store.last_deathmatch_index));
    report_literal(report, "\n\n");
    // A 64-bit counter can step past a last index of INT32_MAX and end the loop.
    for (std::int64_t i = 0; i <= store.last_deathmatch_index; ++i) {
      write_spawn(report, deathmatch_origin(store, static_cast<std::int32_t>(i)));
      if ((i + 1) % kSpawnsPerLine == 0) report_literal(report, "\n");
    }
    // After four spawns this ends the open line and adds one blank line; after three, whose line
    // is already ended, it adds two.
    report_literal(report, "\n\n");
  }
  if (store.last_coop_index > 0) {
    report_literal(report, "      Coop spawns: ");
    report_number(report, bump(store.last_coop_index));
    report_literal(report, "\n\n");
  }
  report_literal(report, "          Secrets: ");
  report_number(report, store.secret_count);
  report_literal(report, "\n");
  report_byte(report, kFormFeed);
}

}  // namespace tallymap
