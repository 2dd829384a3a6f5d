// Helpers for tests that run the built binary in a scratch directory.
#pragma once

#include <string>
#include <vector>

namespace tallymap::testing {

struct RunResult {
  std::string console;  // standard output, with Windows' CR LF line ends as LF
  std::string raw_console;  // standard output byte for byte
  std::string errors;   // standard error
  int status = -1;      // exit status 0 to 255, or -1 when killed
  int signal = 0;       // the signal that killed it, or 0
};

struct RunOptions {
  // Largest file the program may write, in bytes (RLIMIT_FSIZE, with
  // SIGXFSZ ignored, so that a write past it fails as on a full disk).
  // POSIX only.
  long file_size_limit = -1;
};

// Runs `program` with `args` in directory `cwd`, standard input empty.
RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const std::string& cwd, const RunOptions& options = {});

// The same in two steps, for a test that acts while the program runs.
struct Running {
  long pid = -1;
  void* process = nullptr;  // the Windows process handle
  std::string out_path, err_path;
};
Running start_program(const std::string& program, const std::vector<std::string>& args,
                      const std::string& cwd, const RunOptions& options = {});
RunResult finish_program(Running& running);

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

// The usual line on standard error: "tallymap: NAME: <strerror(error)>".
std::string reason_line(const std::string& name, int error);

// A gtest parameter name made from a case's `title`.
template <typename Info>
std::string title_name(const Info& info) {
  std::string name;
  for (const char* p = info.param.title; *p != '\0'; ++p) {
    char c = *p;
    bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    name += alnum ? c : '_';
  }
  return name;
}

}  // namespace tallymap::testing
