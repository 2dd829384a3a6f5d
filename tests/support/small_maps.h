// The tests' small maps, written line by line as editors write them.
#pragma once

#include <string>

namespace tallymap::testing {

// An entity of these key lines, each ending in its LF.
inline std::string entity(const std::string& keys) { return "{\n" + keys + "}\n"; }

// An entity of `classname`, then these key lines.
inline std::string with_class(const std::string& classname, const std::string& keys = "") {
  return entity("\"classname\" \"" + classname + "\"\n" + keys);
}

}  // namespace tallymap::testing
