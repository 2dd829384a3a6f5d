#include "cli/process_map.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "cli/console.h"
#include "cli/names.h"
#include "os/calendar.h"
#include "os/files.h"
#include "os/report_file.h"
#include "report/report.h"
#include "scan/map_scanner.h"
#include "tally/tally_store.h"

namespace tallymap {
namespace {

// The files that the report of `map` must not replace: the maps of the run
// and the reports of other maps, written earlier in it. A map named twice
// gets its report written again.
std::vector<FileIdentity> kept_off(const RunFiles& run, const FileIdentity& map) {
  std::vector<FileIdentity> files = run.maps;
  files.push_back(map);
  for (const RunFiles::Written& written : run.reports) {
    if (!(written.map == map)) files.push_back(written.report);
  }
  return files;
}

// Why the report may not go to `found`, one of kept_off's files.
std::string kept_off_reason(const RunFiles& run, const FileIdentity& map, const FileIdentity& found) {
  if (found == map) return "is the map file itself";
  for (const FileIdentity& other : run.maps) {
    if (found == other) return "is a map of this run";
  }
  for (const RunFiles::Written& written : run.reports) {
    if (found == written.report) return "already written for " + written.map_shown + " in this run";
  }
  return "is a map of this run";
}

}  // namespace

RunFiles find_run_maps(const std::vector<std::string>& arguments) {
  RunFiles run;
  for (const std::string& argument : arguments) {
    FileSource map;
    FileIdentity identity;
    int ignored = 0;
    // A map that cannot be opened now gets its error when its turn comes.
    if (open_map_file(derive_file_names(argument), map, ignored) && identify_file(map.fd, identity)) {
      run.maps.push_back(identity);
    }
  }
  return run;
}

// The map and the report close and clean up after themselves, so every
// failure simply says so and returns.
bool process_map(const std::string& argument, RunFiles& run) {
  const FileNames names = derive_file_names(argument);
  int error = 0;
  FileSource map;
  if (!open_map_file(names, map, error)) {
    say(kReadingMessage, names.map_file_name);
    // "sub" names the map sub.map; a user who typed a folder wants its maps.
    if (is_folder(argument)) {
      std::string folder = printable(argument);
      bool ends_in_separator = path_component_start(folder) == folder.size();
      explain(folder, ("is a folder; give its maps, e.g. " + folder + (ends_in_separator ? "" : "/") + "*.map").c_str());
    } else {
      explain(names.map_file_name, std::strerror(error));
    }
    return false;
  }
  FileIdentity map_identity;
  if (!identify_file(map.fd, map_identity)) {
    say(kReadingMessage, names.map_file_name);
    explain(names.map_file_name, std::strerror(errno));
    return false;
  }
  ReportFile report_file;
  ReportOpen opened = open_report_file(names.report_file_name, kept_off(run, map_identity), report_file, error);
  if (opened != ReportOpen::kOpened) {
    say(kWritingMessage, names.report_shown);
    explain(names.report_shown, opened == ReportOpen::kKeptOff   ? kept_off_reason(run, map_identity, report_file.identity).c_str()
                                    : opened == ReportOpen::kChanged ? "changed while it was opened"
                                                                     : std::strerror(error));
    return false;
  }
  // A device written in place (/dev/null) loses nothing when it is written
  // again; only a report that replaces a file counts as written.
  bool replaces_a_file = !report_file.temporary.empty();
  FileIdentity report_identity = report_file.identity;

  say(kProcessingMessage, names.map_file_name);
  TallyStore store;
  if (!scan_map(read_file_source, &map, store)) {
    // A report of part of a map would look whole: none is better.
    say(kReadFailedMessage, names.map_file_name);
    explain(names.map_file_name, std::strerror(map.error));
    return false;
  }
  if (store.entity_count == 0) explain(names.map_file_name, "no entity found; is this a map file?");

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
  if (replaces_a_file) run.reports.push_back({report_identity, map_identity, names.map_file_name});
  return true;
}

}  // namespace tallymap
