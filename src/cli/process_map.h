// One map, from its name to its report in place, and what the maps of one
// run must respect of each other and give to the run's data output.
#pragma once

#include <string>
#include <vector>

#include "os/files.h"
#include "os/report_file.h"
#include "report/json_document.h"
#include "report/run_summary.h"
#include "tally/run_tally.h"

namespace tallymap {

// The files of a run that a report must never replace.
struct RunFiles {
  // Every map of the run, found before any report is written, so that a
  // report name that leads to a later map (a link a.lev -> b.map) is
  // refused before the first report goes out.
  std::vector<FileIdentity> maps;
  // The reports written so far, each with the map it is the report of.
  struct Written {
    FileIdentity report;
    FileIdentity map;
    std::string map_shown;
  };
  std::vector<Written> reports;
  // The run's own outputs besides the reports (the data output), found
  // before the first report is opened: a report that leads to one is
  // refused, whether the output's file is there yet or not.
  struct Output {
    bool exists = false;
    FileIdentity file;  // what its name leads to, when it exists
    bool place_known = false;
    FilePlace place;    // where the name stands, for a file yet to be made
    std::string reason;
  };
  std::vector<Output> outputs;
};

// What a run asks of each map, the same for all of them.
struct MapOptions {
  bool write_reports = true;   // false with --no-lev
  bool counts_classes = false;  // for --json and --summary
  bool keeps_spawn_points = false;  // for --json, past the report
  int jobs = 1;                // threads: for one big map, or for the run's maps
};

// Where each map's counts go besides its report, in the order of the maps.
struct RunOutput {
  JsonDocument* json = nullptr;                 // --json
  std::vector<SummaryLine>* summary = nullptr;  // --summary
  RunTally tally;
};

// Finds the map of each argument, by the lookup that processing uses.
RunFiles find_run_maps(const std::vector<std::string>& arguments);

// Why a report, or the data output, could not be opened (`opened` is not
// kOpened): `kept_off` when its name led to a file it must not replace,
// else the system's reason `error`, or that the file changed meanwhile.
std::string report_open_reason(ReportOpen opened, int error, const std::string& kept_off);

// The output that `file`, just opened, is about to write: a report
// refused because its name leads there gives `reason`.
RunFiles::Output run_output(const ReportFile& file, const std::string& reason);

// Finds, opens and scans the map of each argument and puts its report in
// place, with the console lines of each step, and gives its counts or its
// error to `output`, in the order of the arguments. The maps may be
// handled on several threads; the console, the reports and the data
// output are then as one thread's. True when every map got its counts
// (and its report, when reports are written). The banner has been written.
bool process_maps(const std::vector<std::string>& arguments, RunFiles& run, const MapOptions& options,
                  RunOutput& output);

}  // namespace tallymap
