/*
 * Formats the console's lines and writes them either at once or into a thread's capture. say() and
 * explain() build a line and, if the calling thread has a capture, append it there; say_lines()
 * later writes such lines in their kept order. The chosen stream and the first flush error are
 * shared by the whole process, while the capture pointer is per thread. The stream has to be
 * switched before the first line is said, and console_written() belongs after the last.
 */
#include "cli/console.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "output/report.h"

namespace tallymap {

namespace {

int g_console_error = 0;  // the reason the first failed flush gave, kept for the run's end
std::FILE* g_console = stdout;
thread_local ConsoleLines* t_capture = nullptr;

void flush_console() {
  // Zero means no failure so far, so a failed flush that leaves errno at 0 is kept as EIO.
  if (std::fflush(g_console) != 0 && g_console_error == 0) g_console_error = errno != 0 ? errno : EIO;
}

// Standard output first, so that an error line shows before its reason.
void explain_line(const std::string& line) {
  flush_console();
  std::fputs(line.c_str(), stderr);
}

// The console's line for each step that has one.
const char* step_message(FailureStep step) {
  switch (step) {
    case FailureStep::kOpenForReading: return kReadingMessage;
    case FailureStep::kOpenForWriting: return kWritingMessage;
    case FailureStep::kRead: return kReadFailedMessage;
    case FailureStep::kWrite: return kWriteFailedMessage;
    case FailureStep::kNone: break;
  }
  return nullptr;
}

}  // namespace

std::string failure_line(const Failure& failure, const std::string& shown) {
  const char* message = step_message(failure_step(failure.code));
  if (message == nullptr) return "";
  std::string line = message_line(message, shown);
  if (!line.empty() && line.back() == '\n') line.pop_back();
  return line;
}

void say_failure(const Failure& failure, const std::string& shown, const std::string& path) {
  // A kNone step, such as kStandardOutputClosed, has no message and gets the reason line alone.
  if (const char* message = step_message(failure_step(failure.code))) say(message, shown);
  explain(path, failure_reason(failure).c_str());
}

void send_console_to_standard_error() { g_console = stderr; }

void say_banner() { std::fprintf(g_console, "\n%s\n", kBanner); }

std::string message_line(const char* message, const std::string& name) { return message_line(message, name, ""); }

std::string message_line(const char* message, const std::string& first, const std::string& second) {
  std::string line = message;
  std::size_t at = line.find("%s");
  if (at == std::string::npos) return line;
  line.replace(at, 2, first);
  // The search resumes past the inserted text, so a "%s" within a file name is not taken for the
  // second placeholder.
  at = line.find("%s", at + first.size());
  if (at != std::string::npos) line.replace(at, 2, second);
  return line;
}

void say(const char* message, const std::string& name) {
  std::string line = message_line(message, name);
  if (t_capture != nullptr) {
    t_capture->lines.push_back({false, line});
    return;
  }
  std::fputs(line.c_str(), g_console);
  flush_console();
}

void explain(const std::string& name, const char* reason) {
  std::string line = "tallymap: " + name + ": " + reason + "\n";
  if (t_capture != nullptr) {
    t_capture->lines.push_back({true, line});
    return;
  }
  explain_line(line);
}

// Only the address is kept, so `lines` must outlive the capture. Captures do not nest, as the
// destructor clears the pointer and restores none.
ConsoleCapture::ConsoleCapture(ConsoleLines& lines) { t_capture = &lines; }
ConsoleCapture::~ConsoleCapture() { t_capture = nullptr; }

void say_lines(const ConsoleLines& lines) {
  for (const ConsoleLines::Line& line : lines.lines) {
    if (line.on_standard_error) {
      explain_line(line.text);
    } else {
      std::fputs(line.text.c_str(), g_console);
      flush_console();
    }
  }
}

// Neither captured nor flushed here: the text may sit in the buffer until a later flush.
void say_text(const char* text) { std::fputs(text, g_console); }

Done console_written() {
  flush_console();
  if (g_console != stdout) {
    // The data went to standard output; the console's own failures on
    // standard error have nowhere to be told.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return {};
    return Failure(FailureCode::kStandardOutputNotWritten, errno);
  }
  // The stream's error flag also catches a write that failed before a flush that succeeded; the
  // error is then 0, which failure_reason() words as EIO.
  if (g_console_error == 0 && !std::ferror(stdout)) return {};
  return Failure(FailureCode::kStandardOutputNotWritten, g_console_error);
}

}  // namespace tallymap
