/*
 * Turns the current time into a local calendar date, or the struct's defaults when localtime_r
 * fails.
 */
#include "platform/calendar.h"

#include <ctime>

namespace tallymap {

CalendarDate read_calendar_date() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  CalendarDate date;
  if (localtime_r(&now, &local) == nullptr) return date;
  date.day = local.tm_mday;
  // tm_mon counts from 0 and tm_year from 1900, so 99 means 1999.
  date.month = local.tm_mon + 1;
  date.year = local.tm_year + 1900;
  date.day_of_week = local.tm_wday;
  return date;
}

}  // namespace tallymap
