#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(O_TMPFILE)
#include <sys/random.h>
#endif

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "os/files.h"
#include "os/output_file.h"
#include "os/output_file_internal.h"

namespace tallymap {
namespace {

// Links are followed as the kernel follows them: forty in a row, and a
// forty-first gives ELOOP.
constexpr int kMaxLinkHops = 40;
// How often a name that was replaced between the open and the check is
// looked at again: another run of this tool that renames its own report
// over the name does so once, so a second look finds it settled. A name
// that keeps changing is being swapped on purpose, and is refused.
constexpr int kOpenAttempts = 8;
constexpr char kTemporaryTail[] = ".tmp-XXXXXX";
constexpr std::size_t kRandomTail = 6;  // the X's
// How many random names a synced unnamed file tries before it gives up:
// each is taken only if no file holds it, and 62^6 of them make a clash
// rare; a folder where they keep clashing is being filled on purpose.
constexpr int kNameAttempts = 100;

// The temporary files that a signal must remove: every report in flight
// on the run's threads, and the data output's. A slot is taken and given
// back under the mutex, with the signals blocked in that thread; the
// handler only reads the slots, on whatever thread the signal arrives.
std::atomic<const char*> g_temporaries[output_file_system::kTemporarySlots];
std::mutex g_temporaries_mutex;

static_assert(std::atomic<const char*>::is_always_lock_free, "the handler reads the slots");

// Every signal whose default action ends the process and that a program
// may catch (SIGKILL and SIGSTOP it cannot), the real-time ones besides.
// SIGXFSZ is not among them: it is ignored, so that a write past the size
// limit fails with EFBIG and the run says so.
const int kCleanupSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP,   SIGABRT, SIGBUS,  SIGFPE,
                               SIGUSR1, SIGSEGV, SIGUSR2, SIGPIPE, SIGALRM,   SIGTERM, SIGXCPU, SIGVTALRM,
                               SIGPROF, SIGSYS,
#ifdef SIGPOLL
                               SIGPOLL,
#endif
#ifdef SIGPWR
                               SIGPWR,
#endif
#ifdef SIGSTKFLT
                               SIGSTKFLT,
#endif
};

template <typename Visit>
void for_each_cleanup_signal(Visit visit) {
  for (int signal_number : kCleanupSignals) visit(signal_number);
#ifdef SIGRTMIN
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) visit(signal_number);
#endif
}

// Once a terminating signal has arrived, no thread makes, registers,
// renames or removes a temporary file: each such change is made inside a
// FileChange (below), which the handler waits out before it removes what
// the slots hold. A thread that would begin one afterwards waits for the
// process to die. Both sides go in sequentially consistent order, so
// either the thread sees the signal or the handler sees the change.
std::atomic<bool> g_dying{false};
std::atomic<int> g_changes_in_flight{0};

static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "the handler reads and writes them");

extern "C" void remove_temporary_and_die(int signal_number) {
  // The handler returns before the signal, raised again, ends the process;
  // the interrupted thread must find errno as it left it until then.
  const int saved_errno = errno;
  g_dying.store(true);
  // A change in flight is a few system calls long. The wait spins on the
  // count alone: a call here could be interrupted work of the same kind
  // (a sanitizer's own bookkeeping that the signal cut into) and never end.
  while (g_changes_in_flight.load() != 0) {
  }
  for (std::atomic<const char*>& slot : g_temporaries) {
    const char* path = slot.load();
    if (path != nullptr) ::unlink(path);
  }
  // Die of the same signal, so that the shell sees the usual status.
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
  errno = saved_errno;
}

void install_cleanup_handlers() {
  // Signal dispositions belong to the process: set once for all its maps,
  // whichever of the run's threads opens the first report.
  static const bool installed = [] {
    ::signal(SIGXFSZ, SIG_IGN);
    // Each set in one call that also gives the old action back, with the
    // signals held meanwhile: one that was ignored (a shell that starts a
    // background job ignores SIGINT for it) is ignored again before any
    // can arrive, and a pending one is then dropped, as ignored.
    sigset_t all, old_mask;
    sigemptyset(&all);
    for_each_cleanup_signal([&](int signal_number) { sigaddset(&all, signal_number); });
    ::pthread_sigmask(SIG_BLOCK, &all, &old_mask);
    for_each_cleanup_signal([](int signal_number) {
      struct sigaction action {}, old {};
      action.sa_handler = remove_temporary_and_die;
      sigemptyset(&action.sa_mask);
      ::sigaction(signal_number, &action, &old);
      if (old.sa_handler == SIG_IGN) ::sigaction(signal_number, &old, nullptr);
    });
    ::pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
    return true;
  }();
  (void)installed;
}

// Blocks the cleanup signals while the temporary file and its name for the
// handler change together.
struct SignalsBlocked {
  sigset_t old;
  SignalsBlocked() {
    sigset_t block;
    sigemptyset(&block);
    for_each_cleanup_signal([&](int signal_number) { sigaddset(&block, signal_number); });
    ::pthread_sigmask(SIG_BLOCK, &block, &old);
  }
  ~SignalsBlocked() { ::pthread_sigmask(SIG_SETMASK, &old, nullptr); }
};

// A change to the files in flight. The signals are blocked first, so that
// the handler never runs on a thread inside one and waits for itself.
struct FileChange {
  SignalsBlocked blocked;
  FileChange() {
    g_changes_in_flight.fetch_add(1);
    if (g_dying.load()) {
      g_changes_in_flight.fetch_sub(1);
      for (;;) ::pause();  // the handler's thread ends the process
    }
  }
  ~FileChange() { g_changes_in_flight.fetch_sub(1); }
  FileChange(const FileChange&) = delete;
  FileChange& operator=(const FileChange&) = delete;
};

// A temporary file's name in a slot, for the handler; called inside a
// FileChange. The slot holds the string's own characters, so the name
// must not change until it is forgotten again.
void remember_temporary(const std::string& path) {
  std::lock_guard<std::mutex> lock(g_temporaries_mutex);
  for (std::atomic<const char*>& slot : g_temporaries) {
    if (slot.load() == nullptr) {
      slot.store(path.c_str());
      return;
    }
  }
}

void forget_temporary(const std::string& path) {
  std::lock_guard<std::mutex> lock(g_temporaries_mutex);
  for (std::atomic<const char*>& slot : g_temporaries) {
    if (slot.load() == path.c_str()) slot.store(nullptr);
  }
}

// The directory part of a path, up to and including its last separator.
std::string directory_of(const std::string& path) { return path.substr(0, path_component_start(path)); }

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether the kernel's rule for links in a sticky world-writable directory
// such as /tmp (fs.protected_symlinks) lets this user follow `link`: only
// a link of this user's or of the directory's owner. The rule holds here
// whatever the setting is, as another user's link there is how a report
// would be sent to overwrite a file of this user's.
bool may_follow(const std::string& link, const struct stat& link_info) {
  std::string directory = directory_of(link);
  struct stat dir {};
  if (::stat(directory.empty() ? "." : directory.c_str(), &dir) != 0) return false;
  bool sticky_world_writable = (dir.st_mode & S_ISVTX) != 0 && (dir.st_mode & S_IWOTH) != 0;
  return !sticky_world_writable || link_info.st_uid == ::geteuid() || link_info.st_uid == dir.st_uid;
}

// The path a report name leads to once every symbolic link is followed:
// the name that the rename replaces. The last link may dangle: the report
// then creates its target. A link that is no path (/proc's links to pipes)
// ends the walk; the kernel's own open reaches what it stands for.
Done follow_links(const std::string& name, std::string& target) {
  target = name;
  for (int hop = 0;; ++hop) {
    struct stat info {};
    if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return {};
    if (hop == kMaxLinkHops) return Failure(FailureCode::kOutputNotOpened, ELOOP);
    if (!may_follow(target, info)) return Failure(FailureCode::kOutputNotOpened, EACCES);
    std::vector<char> buffer(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : PATH_MAX) + 1);
    ssize_t n = ::readlink(target.c_str(), buffer.data(), buffer.size());
    // No longer a link: the name was swapped since lstat. The walk goes on
    // from what it is now; the open below checks what it finds there.
    if (n < 0 && errno == EINVAL) continue;
    if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) {
      return Failure(FailureCode::kOutputNotOpened, n < 0 ? errno : ENAMETOOLONG);
    }
    std::string link(buffer.data(), static_cast<std::size_t>(n));
    target = link[0] == '/' ? link : directory_of(target) + link;
  }
}

// What a plain create gives a new file under the process's umask. POSIX
// reads the umask only by setting it, so it is read once, by the first
// thread that asks while the others wait: threads that each set it to 0
// and back could read one another's 0 and leave it so for the rest of the
// run. Meanwhile every file this process makes asks for 0600 at most.
mode_t default_file_mode() {
  static const mode_t mode = [] {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
  }();
  return mode;
}

// The temporary file's name beside `target`. Its tail makes a name longer
// than the target's, so a target name near the system's limit gets a
// shorter stem: every report name that the system takes works.
std::string temporary_name(const std::string& target) {
  std::string directory = directory_of(target);
  std::string base = target.substr(directory.size());
  long limit = ::pathconf(directory.empty() ? "." : directory.c_str(), _PC_NAME_MAX);
  std::size_t longest = limit > 0 ? static_cast<std::size_t>(limit) : std::size_t{255};
  std::size_t tail = sizeof kTemporaryTail - 1;
  if (base.size() + tail > longest) base.resize(longest > tail ? longest - tail : 0);
  return directory + base + kTemporaryTail;
}

// The file that `name` stands for, opened for writing without emptying
// it, when it is one (`exists`); `existing` describes it. A file that is
// to be replaced must still be at the end of the links: else the name was
// swapped in between, and kOutputChanged says so.
Done probe_output(const std::string& name, const std::vector<KeptOff>& kept_off, OutputFile& file, bool& exists,
                  struct stat& existing) {
  Done followed = follow_links(name, file.target);
  if (!followed) return followed;

  // The kernel opens what the name stands for, without emptying it, so
  // that the decision below is made on the very file that is written or
  // replaced: a name swapped in between is found out, and nothing was
  // changed. A device, a FIFO or a pipe (/dev/stdout) is then written in
  // place; a directory, or a file this user may not write, is refused.
  Descriptor probe(::open(name.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
  exists = probe.valid();
  if (!exists && errno != ENOENT) return Failure(FailureCode::kOutputNotOpened, errno);
  if (exists) {
    if (::fstat(probe.get(), &existing) != 0) return Failure(FailureCode::kOutputNotOpened, errno);
    const FileIdentity found{static_cast<unsigned long long>(existing.st_dev),
                             static_cast<unsigned long long>(existing.st_ino)};
    for (const KeptOff& kept : kept_off) {
      if (kept.file == found) return Failure(FailureCode::kOutputKeptOff, 0, kept.reason);
    }
    if (!S_ISREG(existing.st_mode)) {
      file.mode = OutputMode::kInPlace;
      file.identity = found;
      file.fd = std::move(probe);
      return {};
    }
    probe = Descriptor{};
    // A file is replaced by renaming over the name that the links lead
    // to, which must be the file just opened.
    struct stat at_target {};
    if (::lstat(file.target.c_str(), &at_target) != 0 || !same_file(at_target, existing)) {
      return Failure(FailureCode::kOutputChanged);
    }
  }
  return {};
}

#if defined(O_TMPFILE)
// Linux makes a file without a name (O_TMPFILE) and gives it one later
// through /proc/self/fd. Such a file needs no removing until it is named:
// an interruption, a kill or a power cut before that leaves nothing. And
// its sync writes only the file: ext4 syncs the folder as well for a file
// that was created with a name, which made each sync of a run over many
// maps wait on the other maps' creates and renames (bench/NOTES.md).
std::atomic<bool> g_unnamed_files{true};

bool unnamed_files_work() {
  static const bool proc_mounted = ::access("/proc/self/fd", X_OK) == 0;
  return proc_mounted && g_unnamed_files.load();
}

// A new file without a name in `directory`, or none where the file system
// or the kernel makes no such file: the named way is then taken.
Descriptor make_unnamed_file(const std::string& directory) {
  if (!unnamed_files_work()) return Descriptor{};
  return Descriptor(::open(directory.empty() ? "." : directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
}

// Random letters and digits for the tail of a temporary name, as mkostemp
// would choose them. A counter stands in where the kernel gives no random
// bytes: the link below refuses a name that is taken, so only a clash
// costs, never a file.
void fill_random_tail(std::string& name) {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static std::atomic<unsigned long long> counter{0};
  unsigned long long bits = 0;
  if (::getrandom(&bits, sizeof bits, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bits)) {
    bits = (counter.fetch_add(1) + 1) * 0x9E3779B97F4A7C15ull ^ static_cast<unsigned long long>(::getpid());
  }
  for (std::size_t i = name.size() - kRandomTail; i < name.size(); ++i) {
    name[i] = kLetters[bits % (sizeof kLetters - 1)];
    bits /= sizeof kLetters - 1;
  }
}

// Gives a synced unnamed file its temporary name beside the target, from
// which it is renamed into place: a link cannot replace a file, a rename
// can. The name is in a slot from before the link, so an interruption
// that comes once it is made removes it.
Done name_unnamed_file(OutputFile& file) {
  const std::string link_to = "/proc/self/fd/" + std::to_string(file.fd.get());
  const std::string stem = temporary_name(file.target);
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    FileChange change;
    file.temporary = stem;
    fill_random_tail(file.temporary);
    remember_temporary(file.temporary);
    if (::linkat(AT_FDCWD, link_to.c_str(), AT_FDCWD, file.temporary.c_str(), AT_SYMLINK_FOLLOW) == 0) return {};
    const int error = errno;
    forget_temporary(file.temporary);
    file.temporary.clear();
    if (error != EEXIST) return Failure(FailureCode::kOutputNotWritten, error);
  }
  return Failure(FailureCode::kOutputNotWritten, EEXIST);
}
#else
Descriptor make_unnamed_file(const std::string&) { return Descriptor{}; }
Done name_unnamed_file(OutputFile&) { return Failure(FailureCode::kOutputNotWritten, ENOTSUP); }
#endif

}  // namespace

Done open_output_file(const std::string& name, const std::vector<KeptOff>& kept_off, OutputFile& file) {
  bool exists = false;
  struct stat existing {};
  Done probed = probe_output(name, kept_off, file, exists, existing);
  for (int attempt = 1; !probed && probed.failure().code == FailureCode::kOutputChanged && attempt < kOpenAttempts;
       ++attempt) {
    probed = probe_output(name, kept_off, file, exists, existing);
  }
  if (!probed) return probed;
  if (file.mode == OutputMode::kInPlace) return {};

  install_cleanup_handlers();
  file.mode = OutputMode::kReplaced;
  file.fd = make_unnamed_file(directory_of(file.target));
  if (!file.fd.valid()) {
    FileChange change;
    std::string temporary = temporary_name(file.target);
    Descriptor fd(::mkostemp(&temporary[0], O_CLOEXEC));
    if (!fd.valid()) return Failure(FailureCode::kOutputNotOpened, errno);
    file.fd = std::move(fd);
    file.temporary = temporary;
    remember_temporary(file.temporary);
  }
  if (Expected<FileIdentity> identity = identify_file(file.fd)) file.identity = *identity;
  // The replacement keeps the old file's owner, group and permission
  // bits; a new file gets what a plain create would have given it. A
  // replacement that would change hands or bits is none.
  const int out = file.fd.get();
  bool owner_and_bits_set = exists ? ::fchown(out, existing.st_uid, existing.st_gid) == 0 &&
                                         ::fchmod(out, existing.st_mode & 07777) == 0
                                   : ::fchmod(out, default_file_mode()) == 0;
  // Should they not be, the OutputFile removes the temporary file.
  if (!owner_and_bits_set) return Failure(FailureCode::kOutputNotOpened, errno);
  return {};
}

namespace output_file_system {

Expected<std::size_t> write_some(int fd, const char* data, std::size_t size) {
  for (;;) {
    ssize_t n = ::write(fd, data, size);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) return Failure(FailureCode::kOutputNotWritten, errno);
  }
}

void start_write_back(int fd, std::size_t offset, std::size_t size) {
#if defined(__linux__)
  // Linux only; a failure here costs nothing, since the sync still comes.
  ::sync_file_range(fd, static_cast<off_t>(offset), static_cast<off_t>(size), SYNC_FILE_RANGE_WRITE);
#else
  (void)fd, (void)offset, (void)size;
#endif
}

Done sync_to_disk(OutputFile& file) {
  if (::fsync(file.fd.get()) != 0) return Failure(FailureCode::kOutputNotWritten, errno);
  if (file.temporary.empty()) return name_unnamed_file(file);
  return {};
}

Done replace(const std::string& temporary, const std::string& target) {
  FileChange change;
  if (::rename(temporary.c_str(), target.c_str()) == 0) return {};
  return Failure(FailureCode::kOutputNotWritten, errno);
}

void release_temporary(const std::string& temporary, bool remove) {
  FileChange change;
  if (remove) ::unlink(temporary.c_str());
  forget_temporary(temporary);
}

bool makes_unnamed_files(bool wanted) {
#if defined(O_TMPFILE)
  g_unnamed_files.store(wanted);
  return unnamed_files_work();
#else
  (void)wanted;
  return false;
#endif
}

}  // namespace output_file_system
}  // namespace tallymap
