// The console: every message the tool writes, and how. Progress and error
// lines go to standard output, as the DOS tool wrote them; each error line
// is followed by a reason line on standard error.
#pragma once

#include <string>
#include <vector>

#include "base/failure.h"

namespace tallymap {

// The message lines, each a format with one "%s".
constexpr char kUsageMessage[] = "ERROR: syntax \"tallymap <map file>\"\n";
constexpr char kUnknownOptionMessage[] = "ERROR: unknown option \"%s\"\n";
// A known option, and what its value lacks.
constexpr char kOptionMessage[] = "ERROR: option \"%s\" %s.\n";
constexpr char kReadingMessage[] = "ERROR: Couldn't open \"%s\" for reading.\n";
constexpr char kWritingMessage[] = "ERROR: Couldn't open \"%s\" for writing.\n";
constexpr char kReadFailedMessage[] = "ERROR: Couldn't read \"%s\".\n";
constexpr char kWriteFailedMessage[] = "ERROR: Couldn't write \"%s\".\n";
constexpr char kProcessingMessage[] = "processing \"%s\", please wait...\n";
constexpr char kOutputMessage[] = "...output sent to \"%s\".\n";

// The console's error line of a failure's step, with `shown` in it, without
// its line end: "" for a step that no line names.
std::string failure_line(const Failure& failure, const std::string& shown);

// Says a failure: its error line with `shown` on standard output, where its
// step has one, and then the reason line on standard error, naming `path`.
void say_failure(const Failure& failure, const std::string& shown, const std::string& path);

// From now on, the console's lines go to standard error: standard output
// carries the data (--json -).
void send_console_to_standard_error();

// An empty line and the banner, at the head of every run's console.
void say_banner();

// A message line with `name` in it, on standard output at once.
void say(const char* message, const std::string& name);

// The line on standard error that follows an error line: the program, the
// name concerned and the reason.
void explain(const std::string& name, const char* reason);

// Text as it stands, on the console.
void say_text(const char* text);

// A message with its one "%s" replaced by `name`: the line as say()
// writes it, however long the name.
std::string message_line(const char* message, const std::string& name);
// The same for a message with two, in order.
std::string message_line(const char* message, const std::string& first, const std::string& second);

// The console lines of a map handled on another thread of the run, kept
// and given out when the map's turn comes, so that the console reads as
// it would with one thread.
struct ConsoleLines {
  struct Line {
    bool on_standard_error;
    std::string text;
  };
  std::vector<Line> lines;
};

// While one lives, say() and explain() on this thread keep their lines in
// `lines` instead of writing them.
class ConsoleCapture {
 public:
  explicit ConsoleCapture(ConsoleLines& lines);
  ~ConsoleCapture();
  ConsoleCapture(const ConsoleCapture&) = delete;
  ConsoleCapture& operator=(const ConsoleCapture&) = delete;
};

// Writes kept lines out, in order.
void say_lines(const ConsoleLines& lines);

// Flushes standard output: the failure of any write to it (a full disk, a
// closed pipe), after which the run must not end as a success.
Done console_written();

}  // namespace tallymap
