// The calendar date, as the MS-DOS get-date service gave it to the report.
#pragma once

namespace tallymap {

struct CalendarDate {
  int day = 1;          // of the month, 1 to 31
  int month = 1;        // 1 to 12
  int year = 1970;      // four digits
  int day_of_week = 0;  // 0 to 6, 0 = Sunday
};

// Today's date in the local time zone. Called once per run.
CalendarDate read_calendar_date();

}  // namespace tallymap
