#include "platform/file_lookup.h"
#include "platform/map_stream.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tallymap {
namespace {

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equal_ignoring_ascii_case(const std::string& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i] != '\0'; ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return i == a.size() && b[i] == '\0';
}

}  // namespace

std::size_t path_component_start(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

int open_for_reading(const std::string& path, int& error) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return -1;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    error = S_ISDIR(info.st_mode) ? EISDIR : errno;
    ::close(fd);
    return -1;
  }
  return fd;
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

bool close_file(int fd) {
  if (fd < 0) return true;
  // Any error counts, EINTR too: the data may not have reached the file.
  return ::close(fd) == 0;
}

std::string find_name_ignoring_case(const std::string& directory, const std::string& name) {
  DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return std::string();
  // Of several spellings (Tower.map beside TOWER.map) take the first in
  // byte order, so that the choice does not depend on the directory order.
  std::string found;
  while (const dirent* entry = ::readdir(dir)) {
    if (equal_ignoring_ascii_case(name, entry->d_name) && (found.empty() || found > entry->d_name)) {
      found = entry->d_name;
    }
  }
  ::closedir(dir);
  return found;
}

}  // namespace tallymap
