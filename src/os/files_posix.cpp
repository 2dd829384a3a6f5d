#include "os/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tallymap {

std::size_t path_component_start(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

bool open_for_reading(const std::string& path, FileSource& file, int& error) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return false;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    error = S_ISDIR(info.st_mode) ? EISDIR : errno;
    ::close(fd);
    return false;
  }
  file.hold(fd);
  file.path = path;
  return true;
}

bool is_folder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

long read_file_source(void* context, char* buffer, std::size_t size) {
  auto* source = static_cast<FileSource*>(context);
  for (;;) {
    ssize_t n = ::read(source->fd, buffer, size);
    if (n >= 0) return static_cast<long>(n);
    if (errno != EINTR) {
      source->error = errno;
      return -1;
    }
  }
}

long read_file_source_at(void* context, char* buffer, std::size_t size, std::uint64_t offset) {
  auto* source = static_cast<FileSource*>(context);
  for (;;) {
    ssize_t n = ::pread(source->fd, buffer, size, static_cast<off_t>(offset));
    if (n >= 0) return static_cast<long>(n);
    if (errno != EINTR) {
      source->error = errno;
      return -1;
    }
  }
}

bool regular_file_size(int fd, std::uint64_t& size) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return false;
  size = static_cast<std::uint64_t>(info.st_size);
  return true;
}

bool identify_file(int fd, FileIdentity& identity) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return false;
  identity.device = static_cast<unsigned long long>(info.st_dev);
  identity.file = static_cast<unsigned long long>(info.st_ino);
  return true;
}

bool identify_path(const std::string& path, FileIdentity& identity, int& error) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    error = errno;
    return false;
  }
  identity.device = static_cast<unsigned long long>(info.st_dev);
  identity.file = static_cast<unsigned long long>(info.st_ino);
  return true;
}

bool find_place(const std::string& path, FilePlace& place) {
  std::size_t start = path_component_start(path);
  int error = 0;
  place.name = path.substr(start);
  return identify_path(start == 0 ? "." : path.substr(0, start), place.directory, error);
}

bool same_place(const FilePlace& a, const FilePlace& b) { return a.directory == b.directory && a.name == b.name; }

bool close_file(int fd) {
  if (fd < 0) return true;
  // Any error counts, EINTR too: the data may not have reached the file.
  return ::close(fd) == 0;
}

ClosedStreams open_missing_standard_streams() {
  ClosedStreams closed;
  bool* const flags[] = {&closed.input, &closed.output, &closed.error};
  for (int fd = 0; fd <= 2; ++fd) {
    // open takes the lowest free descriptor: the one that is closed.
    if (::fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
      *flags[fd] = true;
      ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    }
  }
  return closed;
}

bool shell_expands_wildcards() { return true; }

void for_each_entry(const std::string& directory, const std::function<void(const std::string&)>& visit) {
  DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) visit(entry->d_name);
  ::closedir(dir);
}

}  // namespace tallymap
