#include "report/report.h"

namespace tallymap {
namespace {

const char* const kDayTexts[] = {"Sunday, ",   "Monday, ", "Tuesday, ", "Wednesday, ",
                                 "Thursday, ", "Friday, ", "Saturday, "};
const char* const kMonthTexts[] = {"January ", "February ", "March ",     "April ",
                                   "May ",     "June ",     "July ",      "August ",
                                   "September ", "October ", "November ", "December "};

// One world value line, left out whole when the value is empty.
void write_world_line(ReportStream& report, const char* label, const char* value,
                      const char* ending) {
  if (value[0] == '\0') return;
  report_literal(report, label);
  report_text(report, value);
  report_literal(report, ending);
}

}  // namespace

void write_report_header(ReportStream& report, const std::string& map_file_name,
                         const WorldInfo& world, const CalendarDate& date) {
  report_literal(report, "            ");
  report_literal(report, kBanner);
  report_literal(report, "\n\n");
  report_literal(report, "  Map File: ");
  report_text(report, map_file_name.data(), map_file_name.size());
  report_literal(report, "\n");
  report_literal(report, "   Printed: ");
  // An out-of-range value drops only its own text.
  if (date.day_of_week >= 0 && date.day_of_week <= 6) report_literal(report, kDayTexts[date.day_of_week]);
  if (date.month >= 1 && date.month <= 12) report_literal(report, kMonthTexts[date.month - 1]);
  report_number(report, date.day);
  report_literal(report, ", ");
  report_number(report, date.year, 4);
  report_literal(report, ".\n\n");
  write_world_line(report, "   Message: ", world.message, "\n");
  write_world_line(report, "       Wad: ", world.wad, "\n");
  write_world_line(report, "World Type: ", world.worldtype, "\n");
  write_world_line(report, "    Sounds: ", world.sounds, "\n\n");
}

}  // namespace tallymap
