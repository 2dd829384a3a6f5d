// Files by name, as each system gives them: where a path's last component
// begins, opening and reading the map, descriptors that close themselves,
// what makes a file itself, and listing a directory. files_posix.cpp and
// files_windows.cpp hold one each; the map lookup built on them is the
// command line's (cli/names.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "base/failure.h"

namespace tallymap {

// A thing of the system's that must be closed once (a descriptor, a
// Windows handle), closed when its owner goes: no path out of a step
// leaves one open. It moves and is never copied. `Traits` gives the value
// that holds nothing, and the close.
template <typename T, typename Traits>
class Owned {
 public:
  Owned() = default;
  explicit Owned(T value) : value_(value) {}
  Owned(Owned&& other) noexcept : value_(other.release()) {}
  Owned& operator=(Owned&& other) noexcept {
    if (this != &other) {
      reset();
      value_ = other.release();
    }
    return *this;
  }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  ~Owned() { reset(); }

  T get() const { return value_; }
  bool valid() const { return Traits::valid(value_); }
  T release() {
    T value = value_;
    value_ = Traits::kNone;
    return value;
  }

 private:
  void reset() {
    if (valid()) Traits::close(release());
  }
  T value_ = Traits::kNone;
};

// Closes a descriptor of the system's (the C runtime's on Windows), when
// it is one: the failure the close reports, as a failure of `code`.
Done close_descriptor(int fd, FailureCode code = FailureCode::kOutputNotWritten);

struct DescriptorTraits {
  static constexpr int kNone = -1;
  static bool valid(int fd) { return fd >= 0; }
  // A descriptor given up: nothing was still to reach it.
  static void close(int fd) { (void)close_descriptor(fd); }
};

// An open descriptor.
using Descriptor = Owned<int, DescriptorTraits>;

// Closes it now, for a file whose last bytes the close may still write:
// any error of the close counts, EINTR too, as a failure of `code`.
inline Done close_now(Descriptor& fd, FailureCode code) { return close_descriptor(fd.release(), code); }

// An open map file, by the name it was opened by.
struct FileSource {
  Descriptor fd;
  std::string path;
};

// Opens `path` for reading into `file` when it is something that reads as
// a file (not a directory).
Done open_for_reading(const std::string& path, FileSource& file);

// The same for a file that is read where its bytes stand, whose caller
// refuses one that has no size: a FIFO is opened without waiting for a
// program to write it.
Done open_without_waiting(const std::string& path, FileSource& file);

// Whether `path` names a folder (a directory), links followed.
bool is_folder(const std::string& path);

// Reads up to `size` bytes of the open map (context points at a
// FileSource): how many, 0 at its end.
Expected<std::size_t> read_file_source(void* context, char* buffer, std::size_t size);

// Reads up to `size` bytes at `offset` of the FileSource `context`, where
// the file can be read anywhere (a pipe gives the system's reason why not).
Expected<std::size_t> read_file_source_at(void* context, char* buffer, std::size_t size, std::uint64_t offset);

// The size of a regular file; none for a pipe, a device, or when it cannot
// be told.
std::optional<std::uint64_t> regular_file_size(const Descriptor& fd);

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

// The identity of an open file.
Expected<FileIdentity> identify_file(const Descriptor& fd);

// The identity of the file a name leads to, links followed, without
// opening it for reading.
Expected<FileIdentity> identify_path(const std::string& path);

// Where a name stands, whether or not a file is there yet: the directory
// that holds it and its last component. Two names of one place are one
// file once it is created, so that an output that is yet to be written can
// be kept off as an existing file is.
struct FilePlace {
  FileIdentity directory;
  std::string name;
};

// The place of `path`, whose links the caller has followed; none when its
// directory cannot be found.
std::optional<FilePlace> find_place(const std::string& path);

// Whether two places are one: one directory, and names that the system
// takes for one (on Windows, names that differ only in case).
bool same_place(const FilePlace& a, const FilePlace& b);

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
