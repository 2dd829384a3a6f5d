// Files by name, as each system gives them: where a path's last component
// begins, opening and reading the map, closing, and listing a directory.
// files_posix.cpp and files_windows.cpp hold one each; the map lookup
// built on them is the command line's (cli/names.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace tallymap {

// An open map file (below). It closes itself when it goes, so that no path
// out of a run can leave it open.
struct FileSource;

// Opens `path` for reading into `file` when it is something that reads as
// a file (not a directory). False with the reason in `error`.
bool open_for_reading(const std::string& path, FileSource& file, int& error);

// Whether `path` names a folder (a directory), links followed.
bool is_folder(const std::string& path);

// Reads up to `size` bytes of the open map (context points at a
// FileSource): how many, 0 at its end, or -1 with the reason in its error.
long read_file_source(void* context, char* buffer, std::size_t size);

// Reads up to `size` bytes at `offset` of the FileSource `context`, where
// the file can be read anywhere: how many, 0 at its end, or -1 with the
// reason in its `error` (a pipe gives the system's reason for that).
long read_file_source_at(void* context, char* buffer, std::size_t size, std::uint64_t offset);

// The size of a regular file; false for a pipe, a device, or when it
// cannot be told.
bool regular_file_size(int fd, std::uint64_t& size);

// Where the last component of a path begins: after its last separator ('/',
// and on Windows '\\' too, or a drive such as "C:"), or 0.
std::size_t path_component_start(const std::string& path);

// What makes a file itself, whatever name reaches it: its device and its
// number there (on Windows the volume serial number and the file index).
struct FileIdentity {
  unsigned long long device = 0;
  unsigned long long file = 0;
  bool operator==(const FileIdentity& other) const { return device == other.device && file == other.file; }
};

// The identity of an open file; false with the reason in errno.
bool identify_file(int fd, FileIdentity& identity);

// The identity of the file a name leads to, links followed, without
// opening it for reading; false with the reason in `error`.
bool identify_path(const std::string& path, FileIdentity& identity, int& error);

// Where a name stands, whether or not a file is there yet: the directory
// that holds it and its last component. Two names of one place are one
// file once it is created, so that an output that is yet to be written can
// be kept off as an existing file is.
struct FilePlace {
  FileIdentity directory;
  std::string name;
};

// The place of `path`, whose links the caller has followed; false when its
// directory cannot be found.
bool find_place(const std::string& path, FilePlace& place);

// Whether two places are one: one directory, and names that the system
// takes for one (on Windows, names that differ only in case).
bool same_place(const FilePlace& a, const FilePlace& b);

// Closes a descriptor (nothing for -1); false when the close reports an
// error, any error, with the reason in errno.
bool close_file(int fd);

struct FileSource {
  int fd = -1;
  int error = 0;      // the system's reason for a failed read
  std::string path;  // the name it was opened by

  FileSource() = default;
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;
  ~FileSource() { close_file(fd); }
  // Holds `opened` in place of what it held.
  void hold(int opened) {
    close_file(fd);
    fd = opened;
    error = 0;
  }
};

// Which of standard input, output and error were closed at start.
struct ClosedStreams {
  bool input = false;
  bool output = false;
  bool error = false;
};

// Opens the null device on any of standard input, output and error that is
// closed, before anything else is opened: a map or a report that got one of
// their descriptors would receive the console's lines. Says which it opened.
ClosedStreams open_missing_standard_streams();

// Whether the system's shells expand wildcards in a program's arguments:
// POSIX shells do; cmd and PowerShell hand "*.map" to the program as it
// stands, so there the tool expands it (cli/names.h).
bool shell_expands_wildcards();

// Calls visit with the name of every entry of `directory` ("" for the
// current one), as UTF-8; nothing when it cannot be listed.
void for_each_entry(const std::string& directory, const std::function<void(const std::string&)>& visit);

}  // namespace tallymap
