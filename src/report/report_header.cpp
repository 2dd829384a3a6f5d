/*
 * Writes the top of the report: banner, map file name, date line, then those world values that are
 * set. The day and month texts come from fixed tables, checked against their bounds before
 * indexing.
 */
#include "report/report.h"

namespace tallymap {
namespace {

// Each text carries its own comma or space, so a dropped one leaves no stray separator in the date
// line.
const char* const kDayTexts[] = {"Sunday, ",   "Monday, ", "Tuesday, ", "Wednesday, ",
                                 "Thursday, ", "Friday, ", "Saturday, "};
const char* const kMonthTexts[] = {"January ", "February ", "March ",     "April ",
                                   "May ",     "June ",     "July ",      "August ",
                                   "September ", "October ", "November ", "December "};

}  // namespace

void write_report_header(ReportStream& report, const std::string& map_file_name,
                         const WorldInfo& world, const CalendarDate& date) {
  // An out-of-range day or month drops only its own text.
  const char* day = date.day_of_week >= 0 && date.day_of_week <= 6 ? kDayTexts[date.day_of_week] : "";
  // Months count from 1 and the table from 0: month 3 reads entry 2, "March ". Days of the week
  // count from 0, Sunday.
  const char* month = date.month >= 1 && date.month <= 12 ? kMonthTexts[date.month - 1] : "";
  report_printf(report, "            %s\n\n", kBanner);
  report_printf(report, "  Map File: %s\n", map_file_name.c_str());
  report_printf(report, "   Printed: %s%s%d, %4d.\n\n", day, month, date.day, date.year);
  // A world value that is empty leaves out its whole line.
  if (world.message[0] != '\0') report_printf(report, "   Message: %s\n", world.message);
  if (world.wad[0] != '\0') report_printf(report, "       Wad: %s\n", world.wad);
  if (world.worldtype[0] != '\0') report_printf(report, "World Type: %s\n", world.worldtype);
  // The blank line after the world values belongs to this line and goes with it when there are no
  // sounds.
  if (world.sounds[0] != '\0') report_printf(report, "    Sounds: %s\n\n", world.sounds);
}

}  // namespace tallymap
