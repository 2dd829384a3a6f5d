#include "report/report_stream.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "report/report_internal.h"

namespace tallymap {
namespace {

void put(ReportStream& s, const char* data, std::size_t size) {
  while (size > 0) {
    if (s.used == kReportBufferBytes) flush_report_stream(s);
    std::size_t room = kReportBufferBytes - s.used;
    std::size_t n = size < room ? size : room;
    std::memcpy(s.buffer + s.used, data, n);
    s.used += n;
    data += n;
    size -= n;
  }
}

}  // namespace

void open_report_stream(ReportStream& stream, ReportWriteFn write, void* context) {
  stream.write = write;
  stream.context = context;
  stream.used = 0;
  stream.failed = false;
}

char* report_room(ReportStream& s, std::size_t size) {
  if (kReportBufferBytes - s.used < size) flush_report_stream(s);
  return s.buffer + s.used;
}

void report_advance(ReportStream& s, std::size_t size) { s.used += size; }

void report_bytes(ReportStream& s, const char* data, std::size_t size) { put(s, data, size); }

void report_printf(ReportStream& s, const char* format, ...) {
  // The line ends go into the format, not the result, so that "%s" text
  // keeps its bytes. Report formats are short; a long map name only grows
  // the result, which then gets a buffer of its size.
  char crlf_format[kReportFormatBytes];
  std::size_t n = 0;
  for (const char* f = format; *f != '\0'; ++f) {
    if (n + 3 > sizeof crlf_format) {
      // Cutting the format would write a report that looks whole and is not.
      std::fprintf(stderr, "report format longer than %zu bytes: %s\n", sizeof crlf_format, format);
      std::abort();
    }
    if (*f == '\n') crlf_format[n++] = '\r';
    crlf_format[n++] = *f;
  }
  crlf_format[n] = '\0';
  char text[kReportFormatBytes];
  std::va_list args;
  va_start(args, format);
  std::va_list again;
  va_copy(again, args);
  int length = std::vsnprintf(text, sizeof text, crlf_format, args);
  va_end(args);
  if (length >= static_cast<int>(sizeof text)) {
    std::vector<char> longer(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(longer.data(), longer.size(), crlf_format, again);
    put(s, longer.data(), static_cast<std::size_t>(length));
  } else if (length > 0) {
    put(s, text, static_cast<std::size_t>(length));
  }
  va_end(again);
}

bool flush_report_stream(ReportStream& s) {
  if (s.used > 0) {
    if (!s.write(s.context, s.buffer, s.used)) s.failed = true;
    s.used = 0;
  }
  return !s.failed;
}

bool write_string_sink(void* context, const char* data, std::size_t size) {
  static_cast<std::string*>(context)->append(data, size);
  return true;
}

}  // namespace tallymap
