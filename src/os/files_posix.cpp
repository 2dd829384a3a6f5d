/*
 * Implements the file layer on POSIX calls: opening and reading maps, closing descriptors, telling
 * files and places apart, and listing directories. An open call fills a FileSource, which the read
 * calls then receive back as their untyped context. Failures carry the errno of the call that
 * failed, taken before the local Descriptor closes on the way out. Identities come from stat data,
 * so two spellings of one path compare equal. The standard streams must be filled before other
 * files are opened, since that step relies on the lowest free descriptor.
 */
#include "os/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tallymap {
namespace {

// A directory being listed, closed when it goes, also when a visit throws.
class Directory {
 public:
  explicit Directory(const char* path) : dir_(::opendir(path)) {}
  ~Directory() {
    if (dir_ != nullptr) ::closedir(dir_);
  }
  Directory(const Directory&) = delete;
  Directory& operator=(const Directory&) = delete;
  DIR* get() const { return dir_; }

 private:
  // Null when opendir failed; the destructor then closes nothing, and for_each_entry visits
  // nothing.
  DIR* dir_;
};

// An inode number is unique only within its device, so both are needed.
FileIdentity identity_of(const struct stat& info) {
  return {static_cast<unsigned long long>(info.st_dev), static_cast<unsigned long long>(info.st_ino)};
}

}  // namespace

// A negative fd counts as success, so closing an Owned that was already released does no harm.
Done close_descriptor(int fd, FailureCode code) {
  if (fd < 0) return {};
  // Any error counts, EINTR too: the data may not have reached the file.
  if (::close(fd) != 0) return Failure(code, errno);
  return {};
}

std::size_t path_component_start(const std::string& path) {
  std::size_t slash = path.rfind('/');
  // "maps/tower.map" gives 5, "tower.map" gives 0, and "maps/" gives 5, its own length, so the
  // component is empty.
  return slash == std::string::npos ? 0 : slash + 1;
}

Done open_for_reading(const std::string& path, FileSource& file) {
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return Failure(FailureCode::kMapNotOpened, errno);
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return Failure(FailureCode::kMapNotOpened, errno);
  // open with O_RDONLY succeeds on a directory, so it has to be refused here, before `file` is
  // touched.
  if (S_ISDIR(info.st_mode)) return Failure(FailureCode::kMapNotOpened, EISDIR);
  file.fd = std::move(fd);
  file.path = path;
  return {};
}

Done open_without_waiting(const std::string& path, FileSource& file) {
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd.valid()) return Failure(FailureCode::kMapNotOpened, errno);
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return Failure(FailureCode::kMapNotOpened, errno);
  if (S_ISDIR(info.st_mode)) return Failure(FailureCode::kMapNotOpened, EISDIR);
  // Reads of a device wait again, as open_for_reading's do.
  const int flags = ::fcntl(fd.get(), F_GETFL);
  // F_SETFL replaces the whole set of status flags, hence the flags read first with only
  // O_NONBLOCK taken out.
  if (flags == -1 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) == -1) {
    return Failure(FailureCode::kMapNotOpened, errno);
  }
  file.fd = std::move(fd);
  file.path = path;
  return {};
}

bool is_folder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

Expected<std::size_t> read_file_source(void* context, char* buffer, std::size_t size) {
  auto* source = static_cast<FileSource*>(context);
  for (;;) {
    ssize_t n = ::read(source->fd.get(), buffer, size);
    if (n >= 0) return static_cast<std::size_t>(n);
    // A signal that arrives before any byte was read only restarts the read; a short count is
    // returned as it is.
    if (errno != EINTR) return Failure(FailureCode::kMapNotRead, errno);
  }
}

Expected<std::size_t> read_file_source_at(void* context, char* buffer, std::size_t size, std::uint64_t offset) {
  auto* source = static_cast<FileSource*>(context);
  for (;;) {
    // pread leaves the descriptor's own position alone, so these reads do not disturb one
    // another's place.
    ssize_t n = ::pread(source->fd.get(), buffer, size, static_cast<off_t>(offset));
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) return Failure(FailureCode::kMapNotRead, errno);
  }
}

std::optional<std::uint64_t> regular_file_size(const Descriptor& fd) {
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return static_cast<std::uint64_t>(info.st_size);
}

Expected<FileIdentity> identify_file(const Descriptor& fd) {
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return Failure(FailureCode::kMapNotOpened, errno);
  return identity_of(info);
}

Expected<FileIdentity> identify_path(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return Failure(FailureCode::kMapNotOpened, errno);
  return identity_of(info);
}

std::optional<FilePlace> find_place(const std::string& path) {
  std::size_t start = path_component_start(path);
  // "maps/tower.lev" is split into "maps/" and "tower.lev"; keeping the slash lets "/tower.lev"
  // look up "/" rather than an empty path.
  Expected<FileIdentity> directory = identify_path(start == 0 ? "." : path.substr(0, start));
  if (!directory) return std::nullopt;
  return FilePlace{*directory, path.substr(start)};
}

bool same_place(const FilePlace& a, const FilePlace& b) { return a.directory == b.directory && a.name == b.name; }

ClosedStreams open_missing_standard_streams() {
  ClosedStreams closed;
  bool* const flags[] = {&closed.input, &closed.output, &closed.error};
  // Ascending order matters: with 0 and 2 closed, 0 is filled first, so the next open lands on 2.
  for (int fd = 0; fd <= 2; ++fd) {
    // open takes the lowest free descriptor: the one that is closed. It
    // stays open for the whole run, as the stream it stands for.
    if (::fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
      *flags[fd] = true;
      ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    }
  }
  return closed;
}

bool shell_expands_wildcards() { return true; }

// Names come in the directory's own order, unsorted, with "." and ".." among them where the system
// lists these.
void for_each_entry(const std::string& directory, const std::function<void(const std::string&)>& visit) {
  Directory dir(directory.empty() ? "." : directory.c_str());
  if (dir.get() == nullptr) return;
  while (const dirent* entry = ::readdir(dir.get())) visit(entry->d_name);
}

}  // namespace tallymap
