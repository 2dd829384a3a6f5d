// Running the built program on Windows: CreateProcessW, with standard
// output and error sent to files, as the POSIX support does with fork.
#include <windows.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/process.h"

namespace tallymap::testing {
namespace {

// UTF-8 to UTF-16 in two calls, the first to measure and the second to fill. Empty text returns
// early because the call reports a length of zero as an error. The size is passed, so n counts no
// closing null.
std::wstring wide(const std::string& text) {
  if (text.empty()) return std::wstring();
  int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], n);
  return out;
}

// One argument quoted as the C runtime's start-up splits it back.
std::wstring quoted(const std::wstring& argument) {
  // An empty argument needs its quotes, or it would vanish from the command line.
  if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) return argument;
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are special only before a quote: there each is doubled and one more escapes the
    // quote itself, so one backslash and a quote become three backslashes and a quote. Before
    // other characters the run is written as it was.
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  // The closing quote follows, so a trailing run is doubled, or its last backslash would escape
  // that quote.
  out.append(backslashes * 2, L'\\');
  return out + L"\"";
}

HANDLE inheritable_file(const std::string& path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreateFileW(wide(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                     disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Drops a CR only directly before an LF: CR CR LF becomes CR LF, and a lone CR or one at the very
// end stays.
std::string without_carriage_returns_before_lf(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

constexpr int kStartAttempts = 5;

std::vector<HANDLE>& held_files() {
  static std::vector<HANDLE> held;
  return held;
}

}  // namespace

// Throws when the program cannot be started; otherwise the result owns the process handle, which
// finish_program closes. The run options have no effect here.
Running start_program(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
                      const RunOptions&) {
  static int serial = 0;
  Running running;
  std::string tag = std::to_string(GetCurrentProcessId()) + "." + std::to_string(++serial);
  running.out_path = cwd + "/.stdout." + tag;
  running.err_path = cwd + "/.stderr." + tag;
  HANDLE in = inheritable_file("NUL", GENERIC_READ, OPEN_EXISTING);
  HANDLE out = inheritable_file(running.out_path, GENERIC_WRITE, CREATE_ALWAYS);
  HANDLE err = inheritable_file(running.err_path, GENERIC_WRITE, CREATE_ALWAYS);
  std::wstring command = quoted(wide(program));
  for (const std::string& a : args) command += L" " + quoted(wide(a));
  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = in;
  start.hStdOutput = out;
  start.hStdError = err;
  PROCESS_INFORMATION info{};
  // Wine's CreateProcessW now and then fails with ERROR_INTERNAL_ERROR
  // while many processes start at once (ctest -j under wine, in CI). The
  // program never started, so it is started again, a few times.
  BOOL started = FALSE;
  DWORD why = 0;
  for (int attempt = 0; attempt < kStartAttempts; ++attempt) {
    // CreateProcessW may write into its command line, hence the pointer to a string of our own.
    // The TRUE lets the child inherit the three file handles.
    started = CreateProcessW(wide(program).c_str(), &command[0], nullptr, nullptr, TRUE, 0, nullptr,
                             wide(cwd).c_str(), &start, &info);
    // The error is taken before another call can change it. Only ERROR_INTERNAL_ERROR leads to
    // another attempt; a missing program, for one, fails at once.
    why = started ? 0 : GetLastError();
    if (started || why != ERROR_INTERNAL_ERROR) break;
    Sleep(50);
  }
  // The child has its own copies by now, so these are closed whether or not it started, ahead of
  // the throw.
  CloseHandle(in);
  CloseHandle(out);
  CloseHandle(err);
  if (!started) {
    throw std::runtime_error("CreateProcessW failed for " + program + ": GetLastError() " +
                             std::to_string(why));
  }
  CloseHandle(info.hThread);
  running.pid = static_cast<long>(info.dwProcessId);
  // The open handle keeps the exit code readable after the process has ended.
  running.process = info.hProcess;
  return running;
}

// Closes the process handle and deletes both files, so it may be called once for each start.
RunResult finish_program(Running& running) {
  HANDLE process = static_cast<HANDLE>(running.process);
  WaitForSingleObject(process, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process, &code);
  CloseHandle(process);
  RunResult result;
  // The raw text keeps its CRs for tests that look at the exact bytes; console and errors lose
  // those before an LF, to compare as on POSIX.
  read_file(running.out_path, result.raw_console);
  result.console = without_carriage_returns_before_lf(result.raw_console);
  read_file(running.err_path, result.errors);
  result.errors = without_carriage_returns_before_lf(result.errors);
  DeleteFileW(wide(running.out_path).c_str());
  DeleteFileW(wide(running.err_path).c_str());
  // Crash codes come out negative: 0xC0000005 becomes -1073741819.
  result.status = static_cast<int>(code);
  return result;
}

RunResult run_program(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
                      const RunOptions& options) {
  Running running = start_program(program, args, cwd, options);
  return finish_program(running);
}

bool hold_without_sharing(const std::string& path) {
  // A share mode of 0 makes other opens of the file fail until release_held_files closes the
  // handle. A file that is missing, or already open elsewhere, gives false.
  HANDLE h = CreateFileW(wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  held_files().push_back(h);
  return true;
}

bool running_as_root() { return false; }
unsigned creation_mask() { return 0; }

void release_held_files() {
  for (HANDLE h : held_files()) CloseHandle(h);
  // Emptied so that a second release does not close the same handles again.
  held_files().clear();
}

}  // namespace tallymap::testing
