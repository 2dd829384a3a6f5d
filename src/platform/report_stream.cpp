/*
 * Collects report bytes in a fixed buffer and hands them to the sink when more arrive than fit, or
 * on a flush. All writers go through put; only report_literal turns LF into CR LF. A failure
 * sticks until the stream is reopened, so checking the final flush, which the last bytes need
 * anyway, is enough.
 */
#include "platform/report_stream.h"

#include <cstring>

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

void report_literal(ReportStream& s, const char* text) { report_literal(s, text, std::strlen(text)); }

void report_literal(ReportStream& s, const char* text, std::size_t size) {
  const char* end = text + size;
  while (text < end) {
    const char* lf = static_cast<const char*>(std::memchr(text, '\n', static_cast<std::size_t>(end - text)));
    std::size_t run = static_cast<std::size_t>((lf ? lf : end) - text);
    put(s, text, run);
    text += run;
    if (lf) {
      // The LF itself is not in the run, so it is skipped here and CR LF goes out in its place:
      // "a\nb" becomes a, CR, LF, b.
      put(s, "\r\n", 2);
      ++text;
    }
  }
}

void report_text(ReportStream& s, const char* text) { put(s, text, std::strlen(text)); }

void report_text(ReportStream& s, const char* text, std::size_t size) { put(s, text, size); }

void report_byte(ReportStream& s, char byte) { put(s, &byte, 1); }

// Digits are gathered last first, then the sign, and put out backwards: -42 at width 5 gathers
// "24-", pads two spaces and writes "  -42".
void report_number(ReportStream& s, std::int32_t value, int width) {
  char digits[12];
  int n = 0;
  // Work in unsigned so that INT32_MIN needs no special case.
  std::uint32_t magnitude = value < 0 ? 0u - static_cast<std::uint32_t>(value)
                                      : static_cast<std::uint32_t>(value);
  do {
    digits[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) digits[n++] = '-';
  for (int pad = width - n; pad > 0; --pad) put(s, " ", 1);
  while (n > 0) put(s, &digits[--n], 1);
}

bool flush_report_stream(ReportStream& s) {
  if (s.used > 0) {
    if (!s.write(s.context, s.buffer, s.used)) s.failed = true;
    // Emptied even after a failed write: put counts on finding room here and would otherwise loop
    // forever.
    s.used = 0;
  }
  return !s.failed;
}

bool write_string_sink(void* context, const char* data, std::size_t size) {
  static_cast<std::string*>(context)->append(data, size);
  return true;
}

}  // namespace tallymap
