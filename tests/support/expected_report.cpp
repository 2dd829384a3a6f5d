/*
 * Supplies the report text that tests compare against, read from the source tree under
 * TALLYMAP_SOURCE_DIR, and today's local date in the wording to put in it. The date is a parameter
 * of expected_report, so the caller decides which one appears.
 */
#include "support/expected_report.h"

#include <ctime>
#include <stdexcept>

#include "support/files.h"
#include "support/process.h"

namespace tallymap::testing {

std::string printed_today() {
  static const char* const days[] = {"Sunday", "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};
  static const char* const months[] = {"January", "February", "March",     "April",
                                       "May",     "June",     "July",      "August",
                                       "September", "October", "November", "December"};
  std::time_t now = std::time(nullptr);
  std::tm local = *std::localtime(&now);  // the tests read the date on one thread
  // tm_wday and tm_mon count from 0 and index the tables directly, while tm_year counts from 1900.
  return std::string(days[local.tm_wday]) + ", " + months[local.tm_mon] + " " +
         std::to_string(local.tm_mday) + ", " + std::to_string(local.tm_year + 1900);
}

std::string expected_report(const std::string& name, const std::string& date) {
  std::string text;
  if (!read_file(std::string(TALLYMAP_SOURCE_DIR) + "/tests/e2e/expected/" + name, text)) {
    throw std::runtime_error("no expected report " + name);
  }
  std::size_t at = text.find("@PRINTED@");
  // Only the first marker, 9 characters long, is replaced; a report without one is returned
  // unchanged.
  if (at != std::string::npos) text.replace(at, 9, date);
  return text;
}

}  // namespace tallymap::testing
