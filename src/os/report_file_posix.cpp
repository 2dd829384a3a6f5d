#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "os/report_file.h"

namespace tallymap {
namespace {

// Links are followed at most this many times, as the kernel does (ELOOP).
constexpr int kMaxLinkHops = 40;
constexpr char kTemporarySuffix[] = ".tmp-XXXXXX";

// The temporary file that a signal must remove. Set and cleared with the
// signals blocked; read only by the handler.
const char* volatile g_temporary_to_remove = nullptr;

const int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void remove_temporary_and_die(int signal_number) {
  const char* path = g_temporary_to_remove;
  if (path != nullptr) ::unlink(path);
  // Die of the same signal, so that the shell sees the usual status.
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

void install_cleanup_handlers() {
  // Signal dispositions belong to the process: set once for all its maps.
  static bool installed = false;
  if (installed) return;
  installed = true;
  for (int signal_number : kCleanupSignals) {
    struct sigaction old {};
    ::sigaction(signal_number, nullptr, &old);
    // A shell that starts a background job ignores SIGINT for it; keep that.
    if (old.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = remove_temporary_and_die;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal_number, &action, nullptr);
  }
}

// Blocks the cleanup signals while the temporary file and its name for the
// handler change together.
struct SignalsBlocked {
  sigset_t old;
  SignalsBlocked() {
    sigset_t block;
    sigemptyset(&block);
    for (int signal_number : kCleanupSignals) sigaddset(&block, signal_number);
    ::sigprocmask(SIG_BLOCK, &block, &old);
  }
  ~SignalsBlocked() { ::sigprocmask(SIG_SETMASK, &old, nullptr); }
};

std::string directory_of(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The path a report name leads to once every symbolic link is followed.
// The last link may dangle: the report then creates its target.
bool follow_links(const std::string& name, std::string& target, int& error) {
  target = name;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat info {};
    if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
    std::vector<char> buffer(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : PATH_MAX) + 1);
    ssize_t n = ::readlink(target.c_str(), buffer.data(), buffer.size());
    if (n < 0 || static_cast<std::size_t>(n) >= buffer.size()) {
      error = n < 0 ? errno : ENAMETOOLONG;
      return false;
    }
    std::string link(buffer.data(), static_cast<std::size_t>(n));
    target = link[0] == '/' ? link : directory_of(target) + link;
  }
  error = ELOOP;
  return false;
}

mode_t default_file_mode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

ReportOpen open_report_file(const std::string& name, int map_fd, ReportFile& file, int& error) {
  if (!follow_links(name, file.target, error)) return ReportOpen::kCannotCreate;

  struct stat map_info {};
  struct stat info {};
  bool exists = ::stat(file.target.c_str(), &info) == 0;
  if (exists && ::fstat(map_fd, &map_info) == 0 && info.st_dev == map_info.st_dev &&
      info.st_ino == map_info.st_ino) {
    return ReportOpen::kIsTheMap;
  }
  if (exists && S_ISDIR(info.st_mode)) {
    error = EISDIR;
    return ReportOpen::kCannotCreate;
  }
  // A report that could not be emptied in place is not replaced either.
  if (exists && ::access(file.target.c_str(), W_OK) != 0) {
    error = errno;
    return ReportOpen::kCannotCreate;
  }
  if (exists && !S_ISREG(info.st_mode)) {
    // A device or a FIFO: written in place, as a report always was.
    file.fd = ::open(file.target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (file.fd < 0) {
      error = errno;
      return ReportOpen::kCannotCreate;
    }
    return ReportOpen::kOpened;
  }

  install_cleanup_handlers();
  SignalsBlocked blocked;
  std::string temporary = file.target + kTemporarySuffix;
  int fd = ::mkostemp(&temporary[0], O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return ReportOpen::kCannotCreate;
  }
  file.fd = fd;
  file.temporary = temporary;
  g_temporary_to_remove = file.temporary.c_str();
  // An existing report keeps its permission bits; a new one gets what a
  // plain create would have given it.
  ::fchmod(fd, exists ? (info.st_mode & 07777) : default_file_mode());
  return ReportOpen::kOpened;
}

namespace report_file_system {

long write_some(int fd, const char* data, std::size_t size) {
  for (;;) {
    ssize_t n = ::write(fd, data, size);
    if (n >= 0 || errno != EINTR) return static_cast<long>(n);
  }
}

bool sync_to_disk(int fd) { return ::fsync(fd) == 0; }

bool replace(const std::string& temporary, const std::string& target, int& error) {
  if (::rename(temporary.c_str(), target.c_str()) == 0) return true;
  error = errno;
  return false;
}

void release_temporary(const std::string& temporary, bool remove) {
  SignalsBlocked blocked;
  if (remove) ::unlink(temporary.c_str());
  g_temporary_to_remove = nullptr;
}

}  // namespace report_file_system
}  // namespace tallymap
