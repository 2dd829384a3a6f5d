// Which files a run's outputs may replace: never a map of the run, never
// its data output, and never the report of another map that the run wrote.
// Every map and output of the run is found before the first report is
// opened, so that a name which leads to a later one (a link a.lev ->
// b.map) is refused before anything is lost.
#pragma once

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/failure.h"
#include "os/files.h"
#include "os/output_file.h"

namespace tallymap {

struct RunFiles {
  // Every map of the run that could be found.
  std::vector<FileIdentity> maps;
  // The reports written so far, each with the map it is the report of.
  // A map in an archive is the archive's file and its path inside it.
  struct Written {
    FileIdentity report;
    FileIdentity map;
    std::string member;
    std::string map_shown;
  };
  std::vector<Written> reports;
  // The run's own outputs besides the reports (the data output): a report
  // that leads to one is refused, whether the output's file is there yet
  // or not.
  struct Output {
    bool exists = false;
    FileIdentity file;  // what its name leads to, when it exists
    bool place_known = false;
    FilePlace place;    // where the name stands, for a file yet to be made
    std::string reason;
  };
  std::vector<Output> outputs;
};

// The run as the threads that handle maps ahead of their turn see it: its
// maps and outputs; the reports written meanwhile are checked in order.
RunFiles files_for_threads(const RunFiles& run);

// What the report of `map` (`member` of it, for a map in an archive) must
// not replace: the run's maps and outputs, and the reports of other maps
// written so far. A map named twice gets its report written again.
std::vector<KeptOff> kept_off_for_report(const RunFiles& run, const FileIdentity& map, const std::string& member);

// The output that `file`, just opened, is about to write: a report that
// leads there later is refused with `reason`.
RunFiles::Output run_output(const OutputFile& file, const std::string& reason);

// A report just opened whose target is the place of one of the run's
// outputs that is not there yet, refused as kept off.
Done check_output_places(const RunFiles& run, const OutputFile& report);

// For a report opened on another thread, before it goes in place: refused
// when an earlier map of the run wrote that report meanwhile (e1m1.map and
// e1m1.bsp both write e1m1.lev), as one thread refuses it at the opening.
Done check_written_meanwhile(const RunFiles& run, const OutputFile& report, const FileIdentity& map,
                             const std::string& member);

// The report placed: the run's later reports must not replace it.
void add_written_report(RunFiles& run, const FileIdentity& report, const FileIdentity& map, const std::string& member,
                        const std::string& map_shown);

// Where the reports of a run's maps go, as the maps' threads open them. A
// report that no earlier map of the run writes may go in place on its own
// thread once it is synced: its turn would find nothing to refuse it, and
// the renames need not wait for one another in the order of the maps.
struct ReportPlaces {
  struct Told {
    bool told = false;
    bool writes = false;             // it renames a file over its place
    std::optional<FilePlace> place;  // where, when that could be found
  };
  std::mutex mutex;
  std::vector<Told> maps;  // by the map's place in the run
  std::size_t told_below = 0;  // every map before this one has told
};

// Map number `map` tells where its report goes: `report` just opened, or
// nullptr for a map that writes none, or none to rename (a device).
void tell_report_place(ReportPlaces& places, std::size_t map, const OutputFile* report);

// Whether the report of map `map`, which told its place, may go in place
// now: every earlier map has told its own, and none goes there. One whose
// place could not be found waits for its turn.
bool report_place_is_first(ReportPlaces& places, std::size_t map);

}  // namespace tallymap
