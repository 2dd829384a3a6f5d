// One map, from its name to its report in place, and what the maps of one
// run must respect of each other.
#pragma once

#include <string>
#include <vector>

#include "os/files.h"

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

// Finds the map of each argument, by the lookup that processing uses.
RunFiles find_run_maps(const std::vector<std::string>& arguments);

// Finds and opens the map that `argument` names, scans it and puts its
// report in place, with the console lines of each step. True when the
// report was written; it is then one of `run`'s reports. The banner has
// been written.
bool process_map(const std::string& argument, RunFiles& run);

}  // namespace tallymap
