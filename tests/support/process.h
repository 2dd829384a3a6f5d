// Helpers for tests that run the built binary in a scratch directory.
#pragma once

#include <string>
#include <vector>

namespace tallymap::testing {

struct RunResult {
  std::string console;  // standard output
  std::string errors;   // standard error
  int status = -1;      // exit status 0 to 255, or -1 when killed
  int signal = 0;       // the signal that killed it, or 0
};

struct RunOptions {
  // Largest file the program may write, in bytes (RLIMIT_FSIZE, with
  // SIGXFSZ ignored, so that a write past it fails as on a full disk).
  long file_size_limit = -1;
};

// Runs `program` with `args` in directory `cwd`, standard input empty.
RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const std::string& cwd, const RunOptions& options = {});

// The same in two steps, for a test that acts while the program runs.
struct Running {
  int pid = -1;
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

void write_file(const std::string& path, const std::string& bytes);
bool read_file(const std::string& path, std::string& bytes);
std::vector<std::string> list_dir(const std::string& path);  // sorted names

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
