// One map, from its name to its report in place, and what the maps of one
// run must respect of each other and give to the run's data output.
#pragma once

#include <string>
#include <vector>

#include "os/files.h"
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
};

// What a run asks of each map beyond its report, and where the data goes.
struct RunOutput {
  bool write_reports = true;          // false with --no-lev
  JsonDocument* json = nullptr;       // --json
  std::vector<SummaryLine>* summary = nullptr;  // --summary
  int jobs = 1;  // threads for a big map
  RunTally tally;
};

// Finds the map of each argument, by the lookup that processing uses.
RunFiles find_run_maps(const std::vector<std::string>& arguments);

// Why the data output may not go to `found`, the file its name leads to at
// the run's end, or "" when it may. A report of this run stays: a map's
// report always goes beside it, and the document of a run that named the
// same file (--json tower.lev tower.map) is refused, whether or not the
// file was there before.
std::string data_output_kept_off(const RunFiles& run, const FileIdentity& found);

// Finds and opens the map that `argument` names, scans it and puts its
// report in place, with the console lines of each step, and gives its
// counts or its error to `output`. True when the map got its counts (and
// its report, when reports are written); the report is then one of
// `run`'s. The banner has been written.
bool process_map(const std::string& argument, RunFiles& run, RunOutput& output);

}  // namespace tallymap
