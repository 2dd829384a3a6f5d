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

// A literal of the report: each "\n" in it is written as CR LF.
void report_literal(ReportStream& stream, const char* text);
void report_literal(ReportStream& stream, const char* text, std::size_t size);
// Text from the map or the command line, written byte for byte.
void report_text(ReportStream& stream, const char* text);
void report_text(ReportStream& stream, const char* text, std::size_t size);
// A signed number as "%<width>d" writes it: right-aligned in at least
// `width` characters, never cut.
void report_number(ReportStream& stream, std::int32_t value, int width = 0);
void report_byte(ReportStream& stream, char byte);

// Hands the buffered bytes to the sink; false when any write has failed.
bool flush_report_stream(ReportStream& stream);

// A sink that appends to a std::string (the report file is another,
// platform/report_file.h).
bool write_string_sink(void* context, const char* data, std::size_t size);

}  // namespace tallymap
