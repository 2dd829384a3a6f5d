// One map, from its name to its report in place.
#pragma once

#include <string>

namespace tallymap {

// Finds and opens the map that `argument` names, scans it and puts its
// report in place, with the console lines of each step. True when the
// report was written. The banner has been written.
bool process_map(const std::string& argument);

}  // namespace tallymap
