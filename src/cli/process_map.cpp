#include "cli/process_map.h"

#include <cerrno>
#include <cstring>
#include <memory>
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
#include "work/ordered_work.h"

namespace tallymap {
namespace {

// The files that the report of `map` must not replace: the maps of the run
// and the reports of other maps, written earlier in it. A map named twice
// gets its report written again.
std::vector<FileIdentity> kept_off(const RunFiles& run, const FileIdentity& map) {
  std::vector<FileIdentity> files = run.maps;
  files.push_back(map);
  for (const RunFiles::Output& output : run.outputs) {
    if (output.exists) files.push_back(output.file);
  }
  for (const RunFiles::Written& written : run.reports) {
    if (!(written.map == map)) files.push_back(written.report);
  }
  return files;
}

// The reason a map's report gives when an earlier map of the run wrote it.
std::string already_written(const RunFiles::Written& written) {
  return "already written for " + written.map_shown + " in this run";
}

// Why the report may not go to `found`, one of kept_off's files.
std::string kept_off_reason(const RunFiles& run, const FileIdentity& map, const FileIdentity& found) {
  if (found == map) return "is the map file itself";
  for (const FileIdentity& other : run.maps) {
    if (found == other) return "is a map of this run";
  }
  for (const RunFiles::Output& output : run.outputs) {
    if (output.exists && found == output.file) return output.reason;
  }
  for (const RunFiles::Written& written : run.reports) {
    if (found == written.report) return already_written(written);
  }
  return "is a map of this run";
}

// The reason a report whose name leads to the place of one of the run's
// outputs is refused there, or "". A report written in place (a device)
// was kept off by its identity when it was opened.
std::string output_at(const RunFiles& run, const ReportFile& report) {
  FilePlace place;
  if (report.temporary.empty() || run.outputs.empty() || !find_place(report.target, place)) return "";
  for (const RunFiles::Output& output : run.outputs) {
    if (output.place_known && same_place(output.place, place)) return output.reason;
  }
  return "";
}

}  // namespace

RunFiles::Output run_output(const ReportFile& file, const std::string& reason) {
  RunFiles::Output output;
  output.reason = reason;
  int error = 0;
  if (file.temporary.empty()) {
    output.exists = true;  // a device, written in place
    output.file = file.identity;
  } else {
    output.exists = identify_path(file.target, output.file, error);
    output.place_known = find_place(file.target, output.place);
  }
  return output;
}

RunFiles find_run_maps(const std::vector<std::string>& arguments) {
  RunFiles run;
  for (const std::string& argument : arguments) {
    FileIdentity identity;
    // A map that cannot be found now gets its error when its turn comes.
    if (find_map_file(derive_file_names(argument), identity)) run.maps.push_back(identity);
  }
  return run;
}

std::string report_open_reason(ReportOpen opened, int error, const std::string& kept_off) {
  if (opened == ReportOpen::kKeptOff) return kept_off;
  if (opened == ReportOpen::kChanged) return "changed while it was opened";
  return std::strerror(error);
}

namespace {

// One map handled up to its report's going in place, on whichever thread:
// what it found, for the run to finish in the order of the maps.
struct MapOutcome {
  std::string argument;
  FileNames names;
  bool ok = false;     // counted, and its report (if any) written and synced
  std::string map;     // the file read, once it is known
  std::string error;   // a failure's console line, without its line end
  std::string reason;  // and the reason given for it
  std::vector<std::string> warnings;  // given on standard error, in order
  FileIdentity map_identity;
  TallyStore store;
  ReportFile report;

  // The console lines of a failure, and what the data output keeps of it.
  void fail(const char* message, const std::string& name, const std::string& explained, std::string why) {
    say(message, name);
    explain(explained, why.c_str());
    error = message_line(message, name);
    if (!error.empty() && error.back() == '\n') error.pop_back();
    reason = std::move(why);
    ok = false;
  }
};

// The map and the report close and clean up after themselves, so every
// failure simply says so and returns.
void handle_map(const RunFiles& run, const MapOptions& options, MapOutcome& outcome) {
  const FileNames& names = outcome.names;
  int error = 0;
  // A wildcard that reaches a map's turn on Windows matched nothing
  // (expand_map_arguments), and no Windows name can hold one.
  if (!shell_expands_wildcards() && has_wildcards(outcome.argument)) {
    return outcome.fail(kReadingMessage, names.map_shown, printable(outcome.argument),
                        "no file matches " + printable(outcome.argument));
  }
  FileSource map;
  if (!open_map_file(names, map, error)) {
    // "sub" names the map sub.map; a user who typed a folder wants its maps.
    if (is_folder(outcome.argument)) {
      std::string folder = printable(outcome.argument);
      bool ends_in_separator = path_component_start(folder) == folder.size();
      return outcome.fail(kReadingMessage, names.map_shown, folder,
                          "is a folder; give its maps, e.g. " + folder + (ends_in_separator ? "" : "/") + "*.map");
    }
    return outcome.fail(kReadingMessage, names.map_shown, printable(names.map_path), std::strerror(error));
  }
  outcome.map = map.path;
  // Reason lines name the file as it can be typed again: the path it was
  // opened by, not the upper-cased name the console and the report show.
  const std::string path = printable(map.path);
  if (!identify_file(map.fd, outcome.map_identity)) {
    return outcome.fail(kReadingMessage, names.map_shown, path, std::strerror(errno));
  }
  // A compiled map that cannot be read is told before anything is written.
  MapFile file{read_file_source, read_file_source_at, &map};
  // A regular file is read up to its size at open. One of size 0 may be a
  // file of /proc or of another pseudo file system, whose files say 0 and
  // hold bytes: it is read to its end, as a pipe is.
  file.size_known = regular_file_size(map.fd, file.size) && file.size > 0;
  MapInput input;
  if (!open_map_input(input, file, names.compiled ? MapKind::kCompiled : MapKind::kByHeader)) {
    return outcome.fail(kReadFailedMessage, names.map_shown, path, map_fault_reason(input));
  }
  if (options.write_reports) {
    ReportOpen opened =
        open_report_file(names.report_path, kept_off(run, outcome.map_identity), outcome.report, error);
    if (opened != ReportOpen::kOpened) {
      std::string kept = opened == ReportOpen::kKeptOff
                             ? kept_off_reason(run, outcome.map_identity, outcome.report.identity)
                             : "";
      return outcome.fail(kWritingMessage, names.report_shown, names.report_shown,
                          report_open_reason(opened, error, kept));
    }
    std::string output = output_at(run, outcome.report);
    if (!output.empty()) return outcome.fail(kWritingMessage, names.report_shown, names.report_shown, output);
  }

  say(kProcessingMessage, names.map_shown);
  TallyStore& store = outcome.store;
  store.counts_classes = options.counts_classes;
  // Map text of a size worth it is read in chunks on several threads,
  // each where it stands; anything else in order, by one.
  bool in_chunks = options.jobs > 1 && !input.compiled && !input.head_failed && file.size_known &&
                   file.size >= kThreadedScanBytes;
  if (!(in_chunks ? scan_map_in_chunks(file, file.size, options.jobs, store) : scan_map(read_map_input, &input, store))) {
    // A report of part of a map would look whole: none is better. A chunk
    // that read no byte where the file had some found it shorter.
    if (in_chunks && map.error == 0) input.fault = MapFault::kFileShrank;
    return outcome.fail(kReadFailedMessage, names.map_shown, path,
                        input.fault != MapFault::kNone ? map_fault_reason(input) : std::strerror(map.error));
  }
  auto warn = [&](const std::string& text) {
    explain(path, text.c_str());
    outcome.warnings.push_back(text);
  };
  if (store.entity_count == 0) warn("no entity found; is this a map file?");
  for (const WorldField& field : kWorldFields) {
    const std::string& rest = store.world.*field.rest;
    if (rest.empty()) continue;
    const std::size_t shown = std::strlen(store.world.*field.text);
    warn("the " + std::string(field.key) + " value has " + std::to_string(shown + rest.size()) +
         " characters, of which the report shows " + std::to_string(shown));
  }

  if (options.write_reports) {
    ReportStream report;
    open_report_stream(report, write_report_file, &outcome.report);
    write_report_header(report, names.map_shown, store.world, read_calendar_date());
    write_report_body(report, store, options.jobs);
    // Every write counts, not only the last: a report that lost bytes on a
    // full disk must not replace the old one.
    bool written = flush_report_stream(report);
    if (!written) error = outcome.report.write_error;
    if (!written || !sync_report_file(outcome.report, error)) {
      return outcome.fail(kWriteFailedMessage, names.report_shown, names.report_shown, std::strerror(error));
    }
  }
  // Maps handled ahead of their turn wait with their counts: without the
  // data output they wait without their spawn points, which a map may
  // hold millions of.
  if (!options.keeps_spawn_points) store.deathmatch = SpawnList{};
  outcome.ok = true;
}

// The names of a counted map's record.
JsonMapHead json_head(const MapOutcome& outcome, const MapOptions& options) {
  return {outcome.argument, outcome.map, options.write_reports && outcome.ok ? outcome.names.report_path : "",
          outcome.warnings};
}

// The map of another thread whose report name leads to a report that an
// earlier map of the run wrote meanwhile (e1m1.v1.map and e1m1.v2.map both
// write e1m1.lev): the reason it is refused, as one thread would have
// refused it when the report was opened, or "".
std::string written_meanwhile(const RunFiles& run, const MapOutcome& outcome) {
  FileIdentity found;
  int error = 0;
  if (outcome.report.temporary.empty() || !identify_path(outcome.report.target, found, error)) return "";
  for (const RunFiles::Written& written : run.reports) {
    if (found == written.report && !(written.map == outcome.map_identity)) return already_written(written);
  }
  return "";
}

// Puts the report in place and gives the map's counts or its error to the
// run, in the order of the maps. `kept` holds the console lines of a map
// handled on another thread. True when the map got its counts and report.
bool finish_map(MapOutcome& outcome, RunFiles& run, const MapOptions& options, RunOutput& output,
                const ConsoleLines* kept) {
  const FileNames& names = outcome.names;
  std::string refused = outcome.ok && kept != nullptr ? written_meanwhile(run, outcome) : "";
  if (!refused.empty()) {
    // One thread would have stopped at the report's opening: nothing that
    // came after it shows.
    outcome.fail(kWritingMessage, names.report_shown, names.report_shown, refused);
  } else if (kept != nullptr) {
    say_lines(*kept);
  }
  if (outcome.ok && options.write_reports) {
    // A device written in place (/dev/null) loses nothing when it is
    // written again; only a report that replaces a file counts as written.
    bool replaces_a_file = !outcome.report.temporary.empty();
    FileIdentity report_identity = outcome.report.identity;
    int error = 0;
    if (!place_report_file(outcome.report, error)) {
      outcome.fail(kWriteFailedMessage, names.report_shown, names.report_shown, std::strerror(error));
    } else {
      say(kOutputMessage, names.report_shown);
      if (replaces_a_file) run.reports.push_back({report_identity, outcome.map_identity, names.map_shown});
    }
  }
  if (!outcome.ok) {
    add_failed_to_run(output.tally);
    if (output.json != nullptr) {
      write_json_failed_map(*output.json, json_head(outcome, options), outcome.error, outcome.reason);
    }
    if (output.summary != nullptr) output.summary->push_back(SummaryLine{names.map_shown, false, {}, 0, 0, 0});
    return false;
  }
  const TallyStore& store = outcome.store;
  add_to_run(output.tally, store);
  if (output.json != nullptr) write_json_map(*output.json, json_head(outcome, options), store);
  if (output.summary != nullptr) output.summary->push_back(summary_line(names.map_shown, store));
  return true;
}

std::unique_ptr<MapOutcome> outcome_for(const std::string& argument) {
  auto outcome = std::make_unique<MapOutcome>();
  outcome->argument = argument;
  outcome->names = derive_file_names(argument);
  return outcome;
}

// How many maps the run's threads may handle ahead of the one being
// finished, a multiple of the threads: enough to keep them busy while one
// map is slow, few enough that memory holds only those.
constexpr std::size_t kMapsAheadPerJob = 2;
// The run's own outputs that are written through a temporary file: the
// data output.
constexpr int kRunOutputFiles = 1;
// Every map in flight may hold its report's temporary file, and an
// interruption must find each in a slot.
static_assert(report_file_system::kTemporarySlots >= int{kMapsAheadPerJob} * kMaxJobs + kRunOutputFiles,
              "a temporary file in flight without a slot would outlive an interruption");

}  // namespace

bool process_maps(const std::vector<std::string>& arguments, RunFiles& run, const MapOptions& options,
                  RunOutput& output) {
  // A run of several maps handles them on several threads, each map on
  // one; a single map may use them all for its chunks.
  const bool on_threads = options.jobs > 1 && arguments.size() > 1;
  MapOptions map_options = options;
  if (on_threads) map_options.jobs = 1;
  // The threads see only the run's maps and outputs; the reports written
  // meanwhile are checked in order (written_meanwhile).
  const RunFiles frozen{run.maps, {}, run.outputs};
  struct Handled {
    std::unique_ptr<MapOutcome> outcome;
    ConsoleLines lines;  // kept on a thread, given out in turn
  };
  std::vector<Handled> maps(arguments.size());
  bool all_written = true;
  run_ordered(
      {arguments.size(), on_threads ? options.jobs : 1, kMapsAheadPerJob * static_cast<std::size_t>(options.jobs)},
      [&](int, std::size_t i) {
        maps[i].outcome = outcome_for(arguments[i]);
        if (!on_threads) {
          // One at a time: each map's console lines as they happen.
          handle_map(run, map_options, *maps[i].outcome);
          return;
        }
        ConsoleCapture capture(maps[i].lines);
        handle_map(frozen, map_options, *maps[i].outcome);
      },
      [&](std::size_t i) {
        // The data output gets a map's record once its report is in place,
        // so that what reaches any file or reader is the same at every -j.
        all_written = finish_map(*maps[i].outcome, run, map_options, output, on_threads ? &maps[i].lines : nullptr) &&
                      all_written;
        maps[i] = Handled{};
        return true;
      });
  return all_written;
}

}  // namespace tallymap
