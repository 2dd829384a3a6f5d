/*
 * Runs a program as a child process with its standard output and error going to files, then gives
 * back what it wrote and how it ended. The work has two halves: the start forks and returns at
 * once with the pid and both file paths, and the finish waits for that pid, reads the files and
 * removes them. Each start therefore needs one finish, or a zombie and two files stay behind.
 */
#include "support/files.h"
#include "support/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace tallymap::testing {
namespace {

std::string slurp_fd(int fd) {
  std::string out;
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
  }
  return out;
}

}  // namespace

Running start_program(const std::string& program, const std::vector<std::string>& args,
                      const std::string& cwd, const RunOptions& options) {
  static int serial = 0;
  Running running;
  // The pid keeps apart test processes that share a directory, the serial the runs of one process:
  // the second start in process 4120 writes .stdout.4120.2.
  std::string tag = std::to_string(::getpid()) + "." + std::to_string(++serial);
  running.out_path = cwd + "/.stdout." + tag;
  running.err_path = cwd + "/.stderr." + tag;
  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // The child leaves by _exit, so that the exit handlers and unflushed streams copied from the
    // parent are not run twice. A failed setup shows up as status 127. The output paths are opened
    // after this chdir, so cwd should be absolute.
    if (::chdir(cwd.c_str()) != 0) ::_exit(127);
    int out = ::open(running.out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = ::open(running.err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int in = ::open("/dev/null", O_RDONLY);
    if (out < 0 || err < 0 || in < 0) ::_exit(127);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    // Whatever the test runner ignores, the program gets the defaults.
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) ::signal(signal_number, SIG_DFL);
    // Negative means no limit; zero is a real one. With SIGXFSZ ignored, which lasts across the
    // exec, a write past the limit fails with EFBIG instead of killing the program. The two
    // capture files fall under the limit too.
    if (options.file_size_limit >= 0) {
      ::signal(SIGXFSZ, SIG_IGN);
      struct rlimit limit {};
      limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(options.file_size_limit);
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Under qemu-user the program runs through its emulator, as CTest runs
    // the test binary.
    std::vector<std::string> words;
    std::istringstream runner(TALLYMAP_RUNNER);
    for (std::string word; runner >> word;) words.push_back(word);
    words.push_back(program);
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of words, which must not change from here to the exec.
    for (std::string& word : words) argv.push_back(&word[0]);
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  running.pid = pid;
  return running;
}

RunResult finish_program(Running& running) {
  int wstatus = 0;
  ::waitpid(static_cast<pid_t>(running.pid), &wstatus, 0);
  RunResult result;
  int fd = ::open(running.out_path.c_str(), O_RDONLY);
  if (fd >= 0) {
    // Both texts are the same here, as no line ends are translated.
    result.console = result.raw_console = slurp_fd(fd);
    ::close(fd);
  }
  fd = ::open(running.err_path.c_str(), O_RDONLY);
  if (fd >= 0) {
    result.errors = slurp_fd(fd);
    ::close(fd);
  }
  ::unlink(running.out_path.c_str());
  ::unlink(running.err_path.c_str());
  // An exit with 3 gives status 3 and signal 0; a death by SIGKILL gives status -1 and signal 9.
  result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  result.signal = WIFSIGNALED(wstatus) ? WTERMSIG(wstatus) : 0;
  return result;
}

RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const std::string& cwd, const RunOptions& options) {
  Running running = start_program(program, args, cwd, options);
  return finish_program(running);
}

}  // namespace tallymap::testing

namespace tallymap::testing {

bool hold_without_sharing(const std::string&) { return false; }  // POSIX has no such locks
void release_held_files() {}

bool running_as_root() { return ::geteuid() == 0; }

unsigned creation_mask() {
  // The mask can be read only by setting it, so it is zero for a moment; no other thread should
  // create files meanwhile.
  mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

}  // namespace tallymap::testing
