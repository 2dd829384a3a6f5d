#include "output/report_stream.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace tallymap {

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
    put_bytes(s.writer, longer.data(), static_cast<std::size_t>(length));
  } else if (length > 0) {
    put_bytes(s.writer, text, static_cast<std::size_t>(length));
  }
  va_end(again);
}

}  // namespace tallymap
