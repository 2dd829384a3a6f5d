#include "cli/process_map.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "cli/console.h"
#include "cli/names.h"
#include "os/calendar.h"
#include "os/files.h"
#include "os/report_file.h"
#include "read/map_input.h"
#include "report/report.h"
#include "scan/map_chunks.h"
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
    FileIdentity identity;
    // A map that cannot be found now gets its error when its turn comes.
    if (find_map_file(derive_file_names(argument), identity)) run.maps.push_back(identity);
  }
  return run;
}

std::string data_output_kept_off(const RunFiles& run, const FileIdentity& found) {
  for (const RunFiles::Written& written : run.reports) {
    if (found == written.report) return "is the report of " + written.map_shown + ", written in this run";
  }
  return "";
}

namespace {

// A failed map: its console lines, and its record in the data output.
struct MapFailure {
  const std::string& argument;
  RunOutput& output;
  std::string map;  // the file read, once it is known

  bool fail(const char* message, const std::string& name, const std::string& explained, const std::string& reason) {
    say(message, name);
    explain(explained, reason.c_str());
    add_failed_to_run(output.tally);
    // The console's line, whole however long the name: each message holds
    // one "%s" and ends its line.
    std::string error = message;
    error.replace(error.find("%s"), 2, name);
    if (!error.empty() && error.back() == '\n') error.pop_back();
    if (output.json != nullptr) write_json_failed_map(*output.json, {argument, map, ""}, error, reason);
    if (output.summary != nullptr) output.summary->push_back(SummaryLine{name, false, {}, 0, 0, 0});
    return false;
  }
};

}  // namespace

// The map and the report close and clean up after themselves, so every
// failure simply says so and returns.
bool process_map(const std::string& argument, RunFiles& run, RunOutput& output) {
  const FileNames names = derive_file_names(argument);
  MapFailure failure{argument, output, ""};
  int error = 0;
  FileSource map;
  if (!open_map_file(names, map, error)) {
    // "sub" names the map sub.map; a user who typed a folder wants its maps.
    if (is_folder(argument)) {
      std::string folder = printable(argument);
      bool ends_in_separator = path_component_start(folder) == folder.size();
      return failure.fail(kReadingMessage, names.map_file_name, folder,
                          "is a folder; give its maps, e.g. " + folder + (ends_in_separator ? "" : "/") + "*.map");
    }
    return failure.fail(kReadingMessage, names.map_file_name, names.map_file_name, std::strerror(error));
  }
  failure.map = map.path;
  FileIdentity map_identity;
  if (!identify_file(map.fd, map_identity)) {
    return failure.fail(kReadingMessage, names.map_file_name, names.map_file_name, std::strerror(errno));
  }
  // A compiled map that cannot be read is told before anything is written.
  MapFile file{read_file_source, read_file_source_at, &map};
  file.size_known = regular_file_size(map.fd, file.size);
  MapInput input;
  if (!open_map_input(input, file)) {
    return failure.fail(kReadFailedMessage, names.map_file_name, names.map_file_name, map_fault_reason(input));
  }
  ReportFile report_file;
  if (output.write_reports) {
    ReportOpen opened = open_report_file(names.report_file_name, kept_off(run, map_identity), report_file, error);
    if (opened != ReportOpen::kOpened) {
      return failure.fail(kWritingMessage, names.report_shown, names.report_shown,
                          opened == ReportOpen::kKeptOff  ? kept_off_reason(run, map_identity, report_file.identity)
                          : opened == ReportOpen::kChanged ? "changed while it was opened"
                                                           : std::strerror(error));
    }
  }
  // A device written in place (/dev/null) loses nothing when it is written
  // again; only a report that replaces a file counts as written.
  bool replaces_a_file = !report_file.temporary.empty();
  FileIdentity report_identity = report_file.identity;

  say(kProcessingMessage, names.map_file_name);
  TallyStore store;
  store.counts_classes = output.json != nullptr || output.summary != nullptr;
  // Map text of a size worth it is read in chunks on several threads,
  // each where it stands; anything else in order, by one.
  bool in_chunks = output.jobs > 1 && !input.compiled && !input.head_failed && file.size_known &&
                   file.size >= kThreadedScanBytes;
  if (!(in_chunks ? scan_map_in_chunks(file, file.size, output.jobs, store) : scan_map(read_map_input, &input, store))) {
    // A report of part of a map would look whole: none is better.
    std::string reason = input.fault != MapFault::kNone ? map_fault_reason(input)
                         : map.error != 0                ? std::strerror(map.error)
                                                         : "the file got shorter while it was read";
    return failure.fail(kReadFailedMessage, names.map_file_name, names.map_file_name, reason);
  }
  if (store.entity_count == 0) explain(names.map_file_name, "no entity found; is this a map file?");

  if (output.write_reports) {
    ReportStream report;
    open_report_stream(report, write_report_file, &report_file);
    write_report_header(report, names.map_file_name, store.world, read_calendar_date());
    write_report_body(report, store);
    // Every write counts, not only the last: a report that lost bytes on a
    // full disk must not replace the old one.
    bool written = flush_report_stream(report);
    if (!written) error = report_file.write_error;
    if (!written || !commit_report_file(report_file, error)) {
      return failure.fail(kWriteFailedMessage, names.report_shown, names.report_shown, std::strerror(error));
    }
    say(kOutputMessage, names.report_shown);
    if (replaces_a_file) run.reports.push_back({report_identity, map_identity, names.map_file_name});
  }
  add_to_run(output.tally, store);
  if (output.json != nullptr) {
    write_json_map(*output.json, {argument, map.path, output.write_reports ? names.report_file_name : ""}, store);
  }
  if (output.summary != nullptr) output.summary->push_back(summary_line(names.map_file_name, store));
  return true;
}

}  // namespace tallymap
