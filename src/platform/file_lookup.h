// Files by name: where a path's last component begins, opening and
// reading the map, and the directory lookup. MS-DOS names were case-insensitive, so a map saved
// as Tower.Map opened as TOWER.MAP; on a case-sensitive file system the
// driver looks for the name in a few spellings, using these helpers.
// file_lookup_posix.cpp and file_lookup_windows.cpp hold what differs,
// file_lookup.cpp what is the same.
#pragma once

#include <cstddef>
#include <string>

namespace tallymap {

// Opens `path` for reading when it is something that reads as a file (not a
// directory). Returns the descriptor, or -1 with the reason in `error`.
int open_for_reading(const std::string& path, int& error);

// Where the last component of a path begins: after its last separator ('/',
// and on Windows '\\' too, or a drive such as "C:"), or 0.
std::size_t path_component_start(const std::string& path);

// Closes a descriptor (nothing for -1); false when the close reports an
// error, any error, with the reason in errno.
bool close_file(int fd);

// The name of an entry of `directory` ("" for the current one) that equals
// `name` ignoring ASCII case, or "" when there is none.
std::string find_name_ignoring_case(const std::string& directory, const std::string& name);

}  // namespace tallymap
