// Scratch directories and whole files, and what the system lets a test do
// with them.
#pragma once

#include <string>
#include <vector>

namespace tallymap::testing {

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// The system the tests run on; cases that cannot hold there skip.
#if defined(_WIN32)
constexpr bool kOnWindows = true;
#else
constexpr bool kOnWindows = false;
#endif

// Paths are UTF-8 and may use '/' on every system.
void write_file(const std::string& path, const std::string& bytes);
bool read_file(const std::string& path, std::string& bytes);
std::string file_text(const std::string& path);  // "" when it cannot be read
void make_dir(const std::string& path);           // with its parents
std::vector<std::string> list_dir(const std::string& path);  // sorted names

// Opens `path` and holds it without sharing until release_held_files() (or
// the scratch directory goes), as another program may lock a file on
// Windows. False where files cannot be locked so.
bool hold_without_sharing(const std::string& path);
void release_held_files();

// Whether the tests run with root's rights, which read and write any file.
bool running_as_root();
// The process's file creation mask (0 where there is none).
unsigned creation_mask();

}  // namespace tallymap::testing
