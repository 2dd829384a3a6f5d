// Text-mode writing of the report. The report is a DOS text file for the
// printer: every line break of the report's literals reaches the file as
// CR LF, all other bytes go out unchanged (CP437, one byte a character).
// This platform has no text mode, so the stream does the translation, and
// nothing else in the program writes report bytes.
#pragma once

#include <cstddef>

#include "output/buffered_writer.h"

namespace tallymap {

// The longest report format, with its line ends as CR LF, and the longest
// formatted piece that needs no buffer of its own. A longer format is a
// mistake in the program: report_printf stops it at once.
constexpr std::size_t kReportFormatBytes = 256;

struct ReportStream {
  BufferedWriter writer;
};

inline void open_report_stream(ReportStream& stream, WriteFn write, void* context) {
  open_writer(stream.writer, write, context);
}

// One formatted piece of the report, as printf formats it. Each "\n" of
// the format is written as CR LF; the text that "%s" puts in (from the map
// or the command line) goes out byte for byte, a line feed in it included.
void report_printf(ReportStream& stream, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Room for `size` more bytes (at most kReportFormatBytes) at the end of the
// stream's buffer, for text formatted in place with its line ends already
// CR LF; report_advance then takes the bytes written there. For the spawn
// list, whose million entries are written faster so than through a format.
inline char* report_room(ReportStream& stream, std::size_t size) { return writer_room(stream.writer, size); }
inline void report_advance(ReportStream& stream, std::size_t size) { writer_advance(stream.writer, size); }

// Bytes formatted elsewhere in the same terms, CR LF line ends and all, as
// they stand: the pieces of a spawn list formatted on other threads.
inline void report_bytes(ReportStream& stream, const char* data, std::size_t size) {
  put_bytes(stream.writer, data, size);
}

// Hands the buffered bytes to the sink: the first failure of any write.
inline Done flush_report_stream(ReportStream& stream) { return flush_writer(stream.writer); }

}  // namespace tallymap
