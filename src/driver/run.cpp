#include "driver/run.h"

#include <cstdio>
#include <string>

#include "driver/names.h"
#include "platform/calendar.h"
#include "platform/file_lookup.h"
#include "platform/map_stream.h"
#include "platform/report_file.h"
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
constexpr char kReadFailedMessage[] = "ERROR: Couldn't read \"%s\".\n";
constexpr char kWriteFailedMessage[] = "ERROR: Couldn't write \"%s\".\n";
constexpr char kProcessingMessage[] = "processing \"%s\", please wait...\n";
constexpr char kOutputMessage[] = "...output sent to \"%s\".\n";

void say_banner() { std::printf("\n%s\n", kBanner); }

void say(const char* message, const std::string& name) {
  std::printf(message, name.c_str());
  std::fflush(stdout);
}

// The map file is opened under its upper-cased name when that exists, as
// on DOS; on a case-sensitive file system the name as typed comes next,
// then any spelling of the last component in that directory.
int open_map_file(const FileNames& names, int& error) {
  int fd = open_for_reading(names.map_file_name, error);
  if (fd < 0) fd = open_for_reading(names.map_as_typed, error);
  if (fd < 0) {
    std::string found = find_name_ignoring_case(names.map_directory, names.map_component);
    int ignored = 0;
    if (!found.empty()) fd = open_for_reading(names.map_directory + found, ignored);
  }
  return fd;
}

// One map, from its name to its report in place. True on success.
bool process_map(const std::string& argument) {
  const FileNames names = derive_file_names(argument);
  int error = 0;
  FileSource map;
  map.fd = open_map_file(names, error);
  if (map.fd < 0) {
    say_banner();
    say(kReadingMessage, names.map_file_name);
    return false;
  }
  ReportFile report_file;
  if (open_report_file(names.report_file_name, map.fd, report_file, error) != ReportOpen::kOpened) {
    close_file(map.fd);
    say_banner();
    say(kWritingMessage, names.report_file_name);
    return false;
  }

  say_banner();
  say(kProcessingMessage, names.map_file_name);

  TallyStore store;
  init_tally_store(store);
  MapStream map_stream;
  open_map_stream(map_stream, read_file_source, &map);
  scan_map(map_stream, store);
  close_file(map.fd);
  if (map_stream_failed(map_stream)) {
    // A report of part of a map would look whole: none is better.
    discard_report_file(report_file);
    say(kReadFailedMessage, names.map_file_name);
    return false;
  }

  // The report stream's 64 KiB buffer is too big for some threads' stacks,
  // and a run makes one report at a time.
  static ReportStream report;
  open_report_stream(report, write_report_file, &report_file);
  write_report_header(report, names.map_file_name, store.world, read_calendar_date());
  write_report_body(report, store);
  // Every write counts, not only the last: a report that lost bytes on a
  // full disk must not replace the old one.
  if (!flush_report_stream(report) || !commit_report_file(report_file, error)) {
    discard_report_file(report_file);
    say(kWriteFailedMessage, names.report_file_name);
    return false;
  }
  say(kOutputMessage, names.report_file_name);
  return true;
}

}  // namespace

int run_tallymap(int argc, char** argv) {
  if (argc < 2) {
    say_banner();
    std::fputs(kUsageMessage, stdout);
    return kFailureStatus;
  }
  return process_map(argv[1]) ? kSuccessStatus : kFailureStatus;
}

}  // namespace tallymap
