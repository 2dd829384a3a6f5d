// Text-mode writing of the report. The report is a DOS text file for the
// printer: every line break of the report's literals reaches the file as
// CR LF, all other bytes go out unchanged (CP437, one byte a character).
// This platform has no text mode, so the stream does the translation, and
// nothing else in the program writes report bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tallymap {

constexpr std::size_t kReportBufferBytes = 64 * 1024;
// The longest report format, with its line ends as CR LF, and the longest
// formatted piece that needs no buffer of its own. A longer format is a
// mistake in the program: report_printf stops it at once.
constexpr std::size_t kReportFormatBytes = 256;

// A sink for report bytes: writes all `size` bytes or returns false.
using ReportWriteFn = bool (*)(void* context, const char* data, std::size_t size);

struct ReportStream {
  ReportWriteFn write = nullptr;
  void* context = nullptr;
  std::size_t used = 0;
  bool failed = false;  // some write did not reach the sink
  char buffer[kReportBufferBytes];
};

void open_report_stream(ReportStream& stream, ReportWriteFn write, void* context);

// One formatted piece of the report, as printf formats it. Each "\n" of
// the format is written as CR LF; the text that "%s" puts in (from the map
// or the command line) goes out byte for byte, a line feed in it included.
void report_printf(ReportStream& stream, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Room for `size` more bytes (at most kReportFormatBytes) at the end of the
// stream's buffer, for text formatted in place with its line ends already
// CR LF; report_advance then takes the bytes written there. For the spawn
// list, whose million entries are written faster so than through a format.
char* report_room(ReportStream& stream, std::size_t size);
void report_advance(ReportStream& stream, std::size_t size);

// Bytes formatted elsewhere in the same terms, CR LF line ends and all, as
// they stand: the pieces of a spawn list formatted on other threads.
void report_bytes(ReportStream& stream, const char* data, std::size_t size);

// Hands the buffered bytes to the sink; false when any write has failed.
bool flush_report_stream(ReportStream& stream);

}  // namespace tallymap
