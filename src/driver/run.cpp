#include "driver/run.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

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
constexpr char kUnknownOptionMessage[] = "ERROR: unknown option \"%s\"\n";
constexpr char kReadingMessage[] = "ERROR: Couldn't open \"%s\" for reading.\n";
constexpr char kWritingMessage[] = "ERROR: Couldn't open \"%s\" for writing.\n";
constexpr char kReadFailedMessage[] = "ERROR: Couldn't read \"%s\".\n";
constexpr char kWriteFailedMessage[] = "ERROR: Couldn't write \"%s\".\n";
constexpr char kProcessingMessage[] = "processing \"%s\", please wait...\n";
constexpr char kOutputMessage[] = "...output sent to \"%s\".\n";

constexpr char kHelpText[] =
    "Usage: tallymap [--] <map file>...\n"
    "\n"
    "Counts what each level map places in each play mode (EASY, MED, HARD, DM):\n"
    "monsters, ammunition, health and armour, artifacts and weapons, with the\n"
    "deathmatch spawn points, coop spawns and secrets. The report for\n"
    "maps/tower.map is written beside it, to maps/tower.lev, as CP437 text for\n"
    "the printer; view it with: iconv -f CP437 -t UTF-8 maps/tower.lev\n"
    "\n"
    "Options:\n"
    "  -h, --help     show this text and exit\n"
    "      --version  show the version and exit\n"
    "  --             end the options: every later argument is a map\n"
    "\n"
    "The exit status is 0 when every map got its report, 255 otherwise.\n"
    "The manual page tells the rest: man tallymap (in the source tree:\n"
    "man -l docs/tallymap.1).\n";

void say_banner() { std::printf("\n%s\n", kBanner); }

void say(const char* message, const std::string& name) {
  std::printf(message, name.c_str());
  std::fflush(stdout);
}

// The usual line on standard error after an error line: the program, the
// name concerned and the reason.
void explain(const std::string& name, const char* reason) {
  std::fflush(stdout);
  std::fprintf(stderr, "tallymap: %s: %s\n", name.c_str(), reason);
}

// The lookup goes from the most to the least exact spelling. The
// directory is never changed in case: only the last component is.
//   1. the completed name as typed;
//   2. in that directory, the last component upper-cased, as DOS users'
//      TOWER.MAP files are named;
//   3. in that directory, any entry equal to the last component ignoring
//      ASCII case (Tower.Map), the first in byte order.
// The reason given for a map not found is that of the name as typed.
int open_map_file(const FileNames& names, int& error) {
  int fd = open_for_reading(names.map_as_typed, error);
  int ignored = 0;
  if (fd < 0) fd = open_for_reading(names.map_directory + upper_ascii(names.map_component), ignored);
  if (fd < 0) {
    std::string found = find_name_ignoring_case(names.map_directory, names.map_component);
    if (!found.empty()) fd = open_for_reading(names.map_directory + found, ignored);
  }
  return fd;
}

// One map, from its name to its report in place. True on success. The
// banner has been written.
bool process_map(const std::string& argument) {
  const FileNames names = derive_file_names(argument);
  int error = 0;
  FileSource map;
  map.fd = open_map_file(names, error);
  if (map.fd < 0) {
    say(kReadingMessage, names.map_file_name);
    explain(names.map_file_name, std::strerror(error));
    return false;
  }
  ReportFile report_file;
  ReportOpen opened = open_report_file(names.report_file_name, map.fd, report_file, error);
  if (opened != ReportOpen::kOpened) {
    close_file(map.fd);
    say(kWritingMessage, names.report_file_name);
    explain(names.report_file_name,
            opened == ReportOpen::kIsTheMap ? "is the map file itself" : std::strerror(error));
    return false;
  }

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
    discard_report_file(report_file);
    say(kWriteFailedMessage, names.report_file_name);
    explain(names.report_file_name, std::strerror(error));
    return false;
  }
  say(kOutputMessage, names.report_file_name);
  return true;
}

enum class Request { kMaps, kHelp, kVersion, kUnknownOption };

// Options stand before a "--"; every other argument, and "-" alone, is a
// map. The first option decides.
Request read_arguments(const std::vector<std::string>& arguments, std::vector<std::string>& maps,
                       std::string& option) {
  bool options_ended = false;
  for (const std::string& argument : arguments) {
    if (options_ended || argument.size() < 2 || argument[0] != '-') {
      maps.push_back(argument);
    } else if (argument == "--") {
      options_ended = true;
    } else if (argument == "-h" || argument == "--help") {
      return Request::kHelp;
    } else if (argument == "--version") {
      return Request::kVersion;
    } else {
      option = argument;
      return Request::kUnknownOption;
    }
  }
  return Request::kMaps;
}

}  // namespace

int run_tallymap(const std::vector<std::string>& arguments) {
  std::vector<std::string> maps;
  std::string option;
  switch (read_arguments(arguments, maps, option)) {
    case Request::kHelp: std::fputs(kHelpText, stdout); return kSuccessStatus;
    case Request::kVersion: std::printf("tallymap %s\n", TALLYMAP_VERSION); return kSuccessStatus;
    case Request::kUnknownOption:
      say_banner();
      say(kUnknownOptionMessage, option);
      std::fputs(kUsageMessage, stdout);
      explain(option, "unknown option");
      return kFailureStatus;
    case Request::kMaps: break;
  }
  say_banner();
  if (maps.empty()) {
    std::fputs(kUsageMessage, stdout);
    explain("no map file", "a map file name is needed; try tallymap --help");
    return kFailureStatus;
  }
  // Each map on its own, in order; a failing map does not stop the others.
  bool all_written = true;
  for (const std::string& map : maps) all_written = process_map(map) && all_written;
  return all_written ? kSuccessStatus : kFailureStatus;
}

}  // namespace tallymap
