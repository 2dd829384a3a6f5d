/*
 * Converts the current time to local calendar fields, all zero if conversion fails.
 */
#include "os/calendar.h"

namespace tallymap {

std::tm read_calendar_date() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return std::tm{};
  return local;
}

}  // namespace tallymap
