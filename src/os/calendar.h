// Today's date, as the MS-DOS get-date service gave it to the report: in
// the standard's calendar fields (tm_mday, tm_mon, tm_year, tm_wday), of
// which the report shows those four.
#pragma once

#include <ctime>

namespace tallymap {

// Today in the local time zone. Called once per map.
std::tm read_calendar_date();

}  // namespace tallymap
