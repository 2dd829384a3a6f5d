#include "driver/run.h"

#include <cstdio>
#include <string>

#include "driver/names.h"
#include "platform/calendar.h"
#include "platform/file_lookup.h"
#include "platform/map_stream.h"
#include "platform/report_stream.h"
#include "report/report.h"
#include "scan/map_scanner.h"
#include "tally/tally_store.h"

namespace tallymap {
namespace {

// The console messages, all to standard output, each line ending in LF.
constexpr char kUsageMessage[] = "ERROR: syntax \"tallymap <map file>\"\n";
constexpr char kReadingMessage[] = "ERROR: Couldn't open \"%s\" for reading.\n";
constexpr char kWritingMessage[] = "ERROR: Couldn't open \"%s\" for writing.\n";
constexpr char kProcessingMessage[] = "processing \"%s\", please wait...\n";
constexpr char kOutputMessage[] = "...output sent to \"%s\".\n";

void say_banner() { std::printf("\n%s\n", kBanner); }

int fail(const char* message, const std::string& name) {
  say_banner();
  std::printf(message, name.c_str());
  return kFailureStatus;
}

// The map file is opened under its upper-cased name when that exists, as
// on DOS; on a case-sensitive file system the name as typed comes next,
// then any spelling of the last component in that directory.
int open_map_file(const FileNames& names) {
  int fd = open_for_reading(names.map_file_name);
  if (fd < 0) fd = open_for_reading(names.map_as_typed);
  if (fd < 0) {
    std::string found = find_name_ignoring_case(names.map_directory, names.map_component);
    if (!found.empty()) fd = open_for_reading(names.map_directory + found);
  }
  return fd;
}

int open_report_file(const FileNames& names) { return open_for_writing(names.report_file_name); }

}  // namespace

int run_tallymap(int argc, char** argv) {
  if (argc < 2) {
    say_banner();
    std::fputs(kUsageMessage, stdout);
    return kFailureStatus;
  }
  const FileNames names = derive_file_names(argv[1]);

  int map_fd = open_map_file(names);
  if (map_fd < 0) return fail(kReadingMessage, names.map_file_name);
  int report_fd = open_report_file(names);
  if (report_fd < 0) {
    close_file(map_fd);
    return fail(kWritingMessage, names.report_file_name);
  }

  say_banner();
  std::printf(kProcessingMessage, names.map_file_name.c_str());
  std::fflush(stdout);

  static TallyStore store;
  init_tally_store(store);

  static MapStream map;
  open_map_stream(map, read_file_source, &map_fd);
  scan_map(map, store);

  static ReportStream report;
  open_report_stream(report, write_file_sink, &report_fd);
  write_report_header(report, names.map_file_name, store.world, read_calendar_date());
  write_report_body(report, store);

  std::printf(kOutputMessage, names.report_file_name.c_str());
  close_file(map_fd);
  // Every write counts, not only the last: a report that lost bytes on a
  // full disk must not end with status 0.
  bool written = flush_report_stream(report);
  bool closed = close_file(report_fd);
  return written && closed ? kSuccessStatus : kFailureStatus;
}

}  // namespace tallymap
