#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <climits>
#include <cwchar>
#include <mutex>
#include <vector>

#include "os/output_file.h"
#include "os/output_file_internal.h"
#include "os/windows_handles.h"
#include "os/windows_text.h"

namespace tallymap {
namespace {

constexpr int kMaxNameTries = 100;
constexpr DWORD kMaxRenameWaitMs = 512;  // about one second of tries in all
constexpr std::size_t kMaxPathChars = 32768;  // the longest path Windows takes

// The temporary files that Ctrl-C or closing the console must remove: every
// report in flight on the run's threads, and the data output's. The
// console control handler runs on a thread of its own, so a slot's name is
// published only while its flag is 1; slots are taken and given back under
// the mutex.
using output_file_system::kTemporarySlots;
wchar_t g_temporaries[kTemporarySlots][kMaxPathChars];
volatile LONG g_temporary_set[kTemporarySlots] = {};
std::mutex g_temporaries_mutex;

// Once Ctrl-C or a close has arrived, no thread makes, registers, renames
// or removes a temporary file: each such change is made inside a
// FileChange, which the handler waits out before it deletes what the slots
// hold. A thread that would begin one afterwards waits for the process to
// end. The interlocked calls are full barriers, so either the thread sees
// the break or the handler sees the change.
volatile LONG g_dying = 0;
volatile LONG g_changes_in_flight = 0;

struct FileChange {
  FileChange() {
    InterlockedIncrement(&g_changes_in_flight);
    if (InterlockedCompareExchange(&g_dying, 1, 1) == 1) {
      InterlockedDecrement(&g_changes_in_flight);
      for (;;) Sleep(INFINITE);  // the handler's return ends the process
    }
  }
  ~FileChange() { InterlockedDecrement(&g_changes_in_flight); }
  FileChange(const FileChange&) = delete;
  FileChange& operator=(const FileChange&) = delete;
};

BOOL WINAPI remove_temporary_on_break(DWORD) {
  InterlockedExchange(&g_dying, 1);
  while (InterlockedCompareExchange(&g_changes_in_flight, 0, 0) != 0) Sleep(1);
  for (int i = 0; i < kTemporarySlots; ++i) {
    if (InterlockedCompareExchange(&g_temporary_set[i], 1, 1) == 1) DeleteFileW(g_temporaries[i]);
  }
  return FALSE;  // and let the default handler end the process
}

void publish_temporary(const std::wstring& path) {
  std::lock_guard<std::mutex> lock(g_temporaries_mutex);
  // The handler belongs to the process: added once for all its maps.
  static bool installed = false;
  if (!installed) {
    installed = true;
    SetConsoleCtrlHandler(remove_temporary_on_break, TRUE);
  }
  if (path.size() >= kMaxPathChars) return;
  for (int i = 0; i < kTemporarySlots; ++i) {
    if (g_temporary_set[i] == 0) {
      std::wmemcpy(g_temporaries[i], path.c_str(), path.size() + 1);
      InterlockedExchange(&g_temporary_set[i], 1);
      return;
    }
  }
}

void forget_temporary(const std::wstring& path) {
  std::lock_guard<std::mutex> lock(g_temporaries_mutex);
  for (int i = 0; i < kTemporarySlots; ++i) {
    if (g_temporary_set[i] == 1 && path == g_temporaries[i]) {
      InterlockedExchange(&g_temporary_set[i], 0);
      return;
    }
  }
}

// The file a report name leads to: a symbolic link (a reparse point) is
// followed to its final target, which the report then replaces.
std::wstring final_target(const std::wstring& name) {
  DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return name;
  Handle h(CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!h.valid()) return name;
  std::vector<wchar_t> buffer(kMaxPathChars);
  DWORD n = GetFinalPathNameByHandleW(h.get(), buffer.data(), kMaxPathChars, FILE_NAME_NORMALIZED);
  if (n == 0 || n >= kMaxPathChars) return name;
  std::wstring path(buffer.data(), n);
  if (path.compare(0, 4, L"\\\\?\\") == 0 && path.compare(4, 4, L"UNC\\") != 0) path.erase(0, 4);
  return path;
}

}  // namespace

Done open_output_file(const std::string& name, const std::vector<KeptOff>& kept_off, OutputFile& file) {
  std::wstring target = final_target(wide_from_utf8(name));
  file.target = utf8_from_wide(target);

  DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return Failure(FailureCode::kOutputNotOpened, EISDIR);
  }
  // What an existing name stands for, asked without any access, so that no
  // lock of this program's or another's is in the way.
  Handle existing(CreateFileW(target.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (existing.valid()) {
    const bool is_a_disk_file = GetFileType(existing.get()) == FILE_TYPE_DISK;
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileInformationByHandle(existing.get(), &info)) {
      const FileIdentity found{info.dwVolumeSerialNumber,
                               (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
      for (const KeptOff& kept : kept_off) {
        if (kept.file == found) return Failure(FailureCode::kOutputKeptOff, 0, kept.reason);
      }
      file.identity = found;
    }
    existing = Handle{};
    if (!is_a_disk_file) {
      // A device such as NUL: written in place.
      Descriptor fd(_wopen(target.c_str(), _O_WRONLY | _O_BINARY | _O_TRUNC | _O_NOINHERIT));
      if (!fd.valid()) return Failure(FailureCode::kOutputNotOpened, errno);
      file.mode = OutputMode::kInPlace;
      file.fd = std::move(fd);
      return {};
    }
    // It must be a file this program may replace: a read-only file, or
    // one that another program holds without sharing, is refused as it was
    // when reports were written in place. Asking for DELETE access, which
    // the rename needs, finds such a lock without taking one.
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) return Failure(FailureCode::kOutputNotOpened, EACCES);
    Handle probe(CreateFileW(target.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!probe.valid()) return Failure(FailureCode::kOutputNotOpened, errno_from_windows(GetLastError()));
  }

  // The temporary file may be deleted while it is open, so that Ctrl-C can
  // remove it from the console handler's thread.
  FileChange change;
  for (int attempt = 0; attempt < kMaxNameTries; ++attempt) {
    wchar_t suffix[32];
    std::swprintf(suffix, 32, L".tmp-%06lx", static_cast<unsigned long>((GetTickCount() * 7919u + attempt * 104729u +
                                                                        GetCurrentProcessId()) & 0xFFFFFFu));
    std::wstring temporary = target + suffix;
    Handle h(CreateFileW(temporary.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.valid()) {
      DWORD why = GetLastError();
      if (why == ERROR_FILE_EXISTS || why == ERROR_ALREADY_EXISTS) continue;
      return Failure(FailureCode::kOutputNotOpened, errno_from_windows(why));
    }
    Descriptor fd(_open_osfhandle(reinterpret_cast<intptr_t>(h.get()), _O_WRONLY | _O_BINARY));
    if (!fd.valid()) {
      int why = errno;
      h = Handle{};
      DeleteFileW(temporary.c_str());
      return Failure(FailureCode::kOutputNotOpened, why);
    }
    h.release();  // the descriptor owns it now
    file.mode = OutputMode::kReplaced;
    file.fd = std::move(fd);
    file.temporary = utf8_from_wide(temporary);
    publish_temporary(temporary);
    if (Expected<FileIdentity> identity = identify_file(file.fd)) file.identity = *identity;
    return {};
  }
  return Failure(FailureCode::kOutputNotOpened, EEXIST);
}

namespace output_file_system {

Expected<std::size_t> write_some(int fd, const char* data, std::size_t size) {
  int n = _write(fd, data, size > INT_MAX ? INT_MAX : static_cast<unsigned>(size));
  if (n < 0) return Failure(FailureCode::kOutputNotWritten, errno);
  return static_cast<std::size_t>(n);
}

void start_write_back(int, std::size_t, std::size_t) {}  // FlushFileBuffers waits; nothing starts it early

Done sync_to_disk(OutputFile& file) {  // FlushFileBuffers
  if (_commit(file.fd.get()) != 0) return Failure(FailureCode::kOutputNotWritten, errno);
  return {};
}

Done replace(const std::string& temporary, const std::string& target) {
  std::wstring from = wide_from_utf8(temporary), to = wide_from_utf8(target);
  FileChange change;
  // A report that another run, a virus scanner or the search indexer has
  // open for a moment cannot be replaced in that moment; such holds are
  // short, so the rename is tried again for a while before it fails.
  for (DWORD wait_ms = 1;; wait_ms *= 2) {
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return {};
    DWORD why = GetLastError();
    if ((why != ERROR_ACCESS_DENIED && why != ERROR_SHARING_VIOLATION) || wait_ms > kMaxRenameWaitMs) {
      return Failure(FailureCode::kOutputNotWritten, errno_from_windows(why));
    }
    Sleep(wait_ms);
  }
}

void release_temporary(const std::string& temporary, bool remove) {
  std::wstring path = wide_from_utf8(temporary);
  FileChange change;
  forget_temporary(path);
  if (remove) DeleteFileW(path.c_str());
}

bool makes_unnamed_files(bool) { return false; }  // every file is made with its name

}  // namespace output_file_system
}  // namespace tallymap
