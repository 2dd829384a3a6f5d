#include <windows.h>

#include "os/calendar.h"

namespace tallymap {

std::tm read_calendar_date() {
  // The local date as the system clock gives it; wDayOfWeek counts from
  // Sunday = 0, as the DOS get-date service and tm_wday do.
  SYSTEMTIME now;
  GetLocalTime(&now);
  std::tm date{};
  date.tm_mday = now.wDay;
  date.tm_mon = now.wMonth - 1;
  date.tm_year = now.wYear - 1900;
  date.tm_wday = now.wDayOfWeek;
  return date;
}

}  // namespace tallymap
