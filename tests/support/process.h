// Running the built binary, and what it said.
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

// The usual line on standard error: "tallymap: NAME: <strerror(error)>".
std::string reason_line(const std::string& name, int error);

}  // namespace tallymap::testing
