// What each system gives the report file (report_file_posix.cpp and
// report_file_windows.cpp); report_file.cpp holds what is the same.
#pragma once

#include <cstddef>
#include <string>

namespace tallymap::report_file_system {

// Writes some of the bytes: how many, or -1 with the reason in errno.
long write_some(int fd, const char* data, std::size_t size);
// Flushes the file to the disk; false with the reason in errno.
bool sync_to_disk(int fd);
// Renames the temporary file over the target, at once.
bool replace(const std::string& temporary, const std::string& target, int& error);
// The temporary file is done with: removed when `remove`, and no longer
// one that an interruption must remove.
void release_temporary(const std::string& temporary, bool remove);

}  // namespace tallymap::report_file_system
