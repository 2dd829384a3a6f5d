/*
 * Formats an errno value as the error line that tests expect.
 */
#include "support/process.h"

#include <cstring>

namespace tallymap::testing {

std::string reason_line(const std::string& name, int error) {
  return "tallymap: " + name + ": " + std::strerror(error) + "\n";
}

}  // namespace tallymap::testing
