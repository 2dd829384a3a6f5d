#include <windows.h>

#include "platform/calendar.h"

namespace tallymap {

CalendarDate read_calendar_date() {
  // The local date as the system clock gives it; wDayOfWeek counts from
  // Sunday = 0, as the DOS get-date service did.
  SYSTEMTIME now;
  GetLocalTime(&now);
  CalendarDate date;
  date.day = now.wDay;
  date.month = now.wMonth;
  date.year = now.wYear;
  date.day_of_week = now.wDayOfWeek;
  return date;
}

}  // namespace tallymap
