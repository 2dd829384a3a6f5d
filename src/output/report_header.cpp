/*
 * Writes the top of the report through report_printf: the banner, the map name, the print date and
 * whichever world values are set.
 */
#include "output/report.h"

namespace tallymap {
namespace {

// Indexed by tm_wday, where Sunday is 0. The comma and space belong to the text, so a day left out
// leaves no stray separator in the date.
const char* const kDayTexts[] = {"Sunday, ",   "Monday, ", "Tuesday, ", "Wednesday, ",
                                 "Thursday, ", "Friday, ", "Saturday, "};
// Indexed by tm_mon, which counts from 0: 11 is December.
const char* const kMonthTexts[] = {"January ", "February ", "March ",     "April ",
                                   "May ",     "June ",     "July ",      "August ",
                                   "September ", "October ", "November ", "December "};

}  // namespace

void write_report_header(ReportStream& report, const std::string& map_shown,
                         const WorldInfo& world, const std::tm& date) {
  // An out-of-range day or month drops only its own text.
  const char* day = date.tm_wday >= 0 && date.tm_wday <= 6 ? kDayTexts[date.tm_wday] : "";
  const char* month = date.tm_mon >= 0 && date.tm_mon <= 11 ? kMonthTexts[date.tm_mon] : "";
  report_printf(report, "            %s\n\n", kBanner);
  report_printf(report, "  Map File: %s\n", map_shown.c_str());
  // tm_year counts from 1900, so 98 prints as 1998.
  report_printf(report, "   Printed: %s%s%d, %4d.\n\n", day, month, date.tm_mday, date.tm_year + 1900);
  // A world value that is empty leaves out its whole line.
  if (world.message[0] != '\0') report_printf(report, "   Message: %s\n", world.message);
  if (world.wad[0] != '\0') report_printf(report, "       Wad: %s\n", world.wad);
  if (world.worldtype[0] != '\0') report_printf(report, "World Type: %s\n", world.worldtype);
  if (world.sounds[0] != '\0') report_printf(report, "    Sounds: %s\n\n", world.sounds);
}

}  // namespace tallymap
