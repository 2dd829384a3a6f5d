#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <climits>
#include <cstdio>

#include "os/files.h"
#include "os/windows_handles.h"
#include "os/windows_text.h"

namespace tallymap {
namespace {

// A handle asked for without any access, so that no lock of this
// program's or another's is in the way, and none is taken.
Handle open_without_access(const std::wstring& path) {
  return Handle(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

Expected<FileIdentity> identify_handle(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info)) {
    return Failure(FailureCode::kMapNotOpened, errno_from_windows(GetLastError()));
  }
  return FileIdentity{info.dwVolumeSerialNumber,
                      (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

}  // namespace

Done close_descriptor(int fd, FailureCode code) {
  if (fd < 0) return {};
  if (_close(fd) != 0) return Failure(code, errno);
  return {};
}

std::size_t path_component_start(const std::string& path) {
  // Windows takes both separators, and "C:tower" names tower in the
  // current directory of drive C:.
  std::size_t separator = path.find_last_of("/\\");
  if (separator != std::string::npos) return separator + 1;
  bool drive = path.size() >= 2 && path[1] == ':' &&
               ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  return drive ? 2 : 0;
}

Done open_for_reading(const std::string& path, FileSource& file) {
  std::wstring wide = wide_from_utf8(path);
  DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return Failure(FailureCode::kMapNotOpened, EISDIR);
  }
  // Binary mode: the map's CR and Ctrl-Z bytes are the map stream's to
  // handle, by the same rules as everywhere. A file that another program
  // holds without sharing it fails here, with EACCES.
  Descriptor fd(_wopen(wide.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT));
  if (!fd.valid()) return Failure(FailureCode::kMapNotOpened, errno);
  file.fd = std::move(fd);
  file.path = path;
  return {};
}

// A Windows pipe is opened by its own name (\\.\pipe\), and opens at once.
Done open_without_waiting(const std::string& path, FileSource& file) { return open_for_reading(path, file); }

bool is_folder(const std::string& path) {
  DWORD attributes = GetFileAttributesW(wide_from_utf8(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

Expected<std::size_t> read_file_source(void* context, char* buffer, std::size_t size) {
  auto* source = static_cast<FileSource*>(context);
  unsigned chunk = size > INT_MAX ? INT_MAX : static_cast<unsigned>(size);
  int n = _read(source->fd.get(), buffer, chunk);
  if (n < 0) return Failure(FailureCode::kMapNotRead, errno);
  return static_cast<std::size_t>(n);
}

Expected<std::size_t> read_file_source_at(void* context, char* buffer, std::size_t size, std::uint64_t offset) {
  auto* source = static_cast<FileSource*>(context);
  HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(source->fd.get()));
  // A pipe would ignore the offset and hand out its next bytes.
  if (GetFileType(h) != FILE_TYPE_DISK) return Failure(FailureCode::kMapNotRead, ESPIPE);
  // ReadFile at an offset of its own: the Windows form of pread.
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD chunk = size > INT_MAX ? INT_MAX : static_cast<DWORD>(size), got = 0;
  if (ReadFile(h, buffer, chunk, &got, &at)) return static_cast<std::size_t>(got);
  DWORD why = GetLastError();
  if (why == ERROR_HANDLE_EOF) return std::size_t{0};
  return Failure(FailureCode::kMapNotRead, why == ERROR_ACCESS_DENIED ? EACCES : EIO);
}

std::optional<std::uint64_t> regular_file_size(const Descriptor& fd) {
  HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd.get()));
  LARGE_INTEGER bytes;
  if (GetFileType(h) != FILE_TYPE_DISK || !GetFileSizeEx(h, &bytes)) return std::nullopt;
  return static_cast<std::uint64_t>(bytes.QuadPart);
}

Expected<FileIdentity> identify_file(const Descriptor& fd) {
  return identify_handle(reinterpret_cast<HANDLE>(_get_osfhandle(fd.get())));
}

Expected<FileIdentity> identify_path(const std::string& path) {
  Handle handle = open_without_access(wide_from_utf8(path));
  if (!handle.valid()) return Failure(FailureCode::kMapNotOpened, errno_from_windows(GetLastError()));
  return identify_handle(handle.get());
}

std::optional<FilePlace> find_place(const std::string& path) {
  std::size_t start = path_component_start(path);
  std::string directory = path.substr(0, start);
  // "C:" alone is the current directory of drive C:, which "C:." opens.
  if (directory.empty() || directory.back() == ':') directory += ".";
  Expected<FileIdentity> identity = identify_path(directory);
  if (!identity) return std::nullopt;
  return FilePlace{*identity, path.substr(start)};
}

bool same_place(const FilePlace& a, const FilePlace& b) {
  if (!(a.directory == b.directory)) return false;
  // NTFS and FAT take names that differ only in case for one name.
  std::wstring x = wide_from_utf8(a.name), y = wide_from_utf8(b.name);
  return CompareStringOrdinal(x.c_str(), static_cast<int>(x.size()), y.c_str(), static_cast<int>(y.size()), TRUE) ==
         CSTR_EQUAL;
}

ClosedStreams open_missing_standard_streams() {
  ClosedStreams closed;
  bool* const flags[] = {&closed.input, &closed.output, &closed.error};
  FILE* const streams[] = {stdin, stdout, stderr};
  for (int fd = 0; fd <= 2; ++fd) {
    if (_get_osfhandle(fd) != -1) continue;
    *flags[fd] = true;
    FILE* reopened = std::freopen("NUL", fd == 0 ? "r" : "w", streams[fd]);
    (void)reopened;
  }
  return closed;
}

bool shell_expands_wildcards() { return false; }

void for_each_entry(const std::string& directory, const std::function<void(const std::string&)>& visit) {
  WIN32_FIND_DATAW entry;
  FindHandle search(FindFirstFileW(wide_from_utf8(directory + "*").c_str(), &entry));
  if (!search.valid()) return;
  do {
    visit(utf8_from_wide(entry.cFileName));
  } while (FindNextFileW(search.get(), &entry));
}

}  // namespace tallymap
