#include "cli/process_map.h"

#include <cstring>

#include "cli/console.h"
#include "cli/names.h"
#include "os/calendar.h"
#include "os/files.h"
#include "os/report_file.h"
#include "report/report.h"
#include "scan/map_scanner.h"
#include "tally/tally_store.h"

namespace tallymap {

// The map and the report close and clean up after themselves, so every
// failure simply says so and returns.
bool process_map(const std::string& argument) {
  const FileNames names = derive_file_names(argument);
  int error = 0;
  FileSource map;
  if (!open_map_file(names, map, error)) {
    say(kReadingMessage, names.map_file_name);
    explain(names.map_file_name, std::strerror(error));
    return false;
  }
  ReportFile report_file;
  ReportOpen opened = open_report_file(names.report_file_name, map.fd, report_file, error);
  if (opened != ReportOpen::kOpened) {
    say(kWritingMessage, names.report_shown);
    explain(names.report_shown, opened == ReportOpen::kIsTheMap  ? "is the map file itself"
                                    : opened == ReportOpen::kChanged ? "changed while it was opened"
                                                                     : std::strerror(error));
    return false;
  }

  say(kProcessingMessage, names.map_file_name);
  TallyStore store;
  if (!scan_map(read_file_source, &map, store)) {
    // A report of part of a map would look whole: none is better.
    say(kReadFailedMessage, names.map_file_name);
    explain(names.map_file_name, std::strerror(map.error));
    return false;
  }

  ReportStream report;
  open_report_stream(report, write_report_file, &report_file);
  write_report_header(report, names.map_file_name, store.world, read_calendar_date());
  write_report_body(report, store);
  // Every write counts, not only the last: a report that lost bytes on a
  // full disk must not replace the old one.
  bool written = flush_report_stream(report);
  if (!written) error = report_file.write_error;
  if (!written || !commit_report_file(report_file, error)) {
    say(kWriteFailedMessage, names.report_shown);
    explain(names.report_shown, std::strerror(error));
    return false;
  }
  say(kOutputMessage, names.report_shown);
  return true;
}

}  // namespace tallymap
