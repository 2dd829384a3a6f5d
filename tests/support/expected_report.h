// Expected reports checked into tests/e2e/expected, with today's date.
#pragma once

#include <string>

namespace tallymap::testing {

// Today's "Printed:" text as the tool writes it, without the final ".".
std::string printed_today();

// The expected report `name` with @PRINTED@ replaced by `date`.
std::string expected_report(const std::string& name, const std::string& date);

}  // namespace tallymap::testing
