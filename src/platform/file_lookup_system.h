// What each system gives the file lookup (file_lookup_posix.cpp and
// file_lookup_windows.cpp); file_lookup.cpp holds what is the same.
#pragma once

#include <functional>
#include <string>

namespace tallymap::file_lookup_system {

// Calls visit with the name of every entry of `directory` ("" for the
// current one), as UTF-8; nothing when it cannot be listed.
void for_each_entry(const std::string& directory, const std::function<void(const std::string&)>& visit);

}  // namespace tallymap::file_lookup_system
