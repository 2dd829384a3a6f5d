// The run's outputs, each a sink behind one small interface: the report,
// the checks, the data output, the picture, the summary. Each says what it
// reads of a map, and none reads another. The per-map pipeline (cli/map_pipeline.cpp)
// hands each map to every sink, in the steps below, and knows nothing of
// what they write; each sink stands in a file of its own.
#pragma once

#include <string>
#include <vector>

#include "base/failure.h"
#include "os/files.h"
#include "os/output_file.h"
#include "output/buffered_writer.h"
#include "check/map_checks.h"
#include "output/run_files.h"
#include "tally/run_tally.h"
#include "tally/tally_store.h"

namespace tallymap {

// Who a map is: the argument, the names derived from it, and the file
// that was read.
struct MapNames {
  std::string argument;        // as typed
  std::string map_shown;       // as the console and the report show it
  std::string map_path;        // the file read, once it is open
  std::string map_path_typed;  // the same as it can be typed again, for the console
  std::string report_path;     // the report's name
  std::string report_shown;    // as the console shows it
  FileIdentity map_identity;  // a map in an archive: the archive's
  std::string member;         // a map in an archive: its path inside it
};

// Why a map failed: the failure, the file it concerns as the console
// shows it and as it can be typed again, and the console's error line
// once it was given.
struct MapFailure {
  Failure why;
  std::string shown;
  std::string path;
  std::string error_line;
};

// The map's report: written and synced on the map's thread, put in place
// there when no earlier map of the run writes that file, else in the order
// of the maps; placed once its turn has come.
struct ReportFile {
  OutputFile file;
  bool renamed = false;
  bool placed = false;
};

// One map on its way through the run: who it is, where it runs, what its
// scan and the pipeline made of it, how it failed, and its report.
struct MapInFlight {
  MapNames names;
  // False for an archive that holds no map, which only warns: no sink
  // takes it and the run counts it in no total.
  bool is_map = true;
  std::size_t index = 0;  // the map's place in the run, from 0
  int jobs = 1;           // the threads the map's own work may use
  // Handled on another thread ahead of its turn: what its outputs checked
  // when they opened did not yet know the run's earlier maps.
  bool ahead = false;

  TallyStore store;
  std::vector<std::string> warnings;  // told on standard error, in order
  // The map's findings, once its counts are made, when a sink needs them.
  std::vector<Finding> findings;

  MapFailure failure;
  ReportFile report;

  bool ok() const { return !failure.why; }
  // Records a failure; the pipeline gives its console lines.
  Done fail(Failure why, std::string shown, std::string path) {
    failure.why = std::move(why);
    failure.shown = std::move(shown);
    failure.path = std::move(path);
    return failure.why;
  }
};

// What a sink reads of each map besides the report's tally, which every
// map has: the pipeline keeps the union of what the run's sinks need, and
// builds nothing that none of them reads.
struct Needs {
  // The tallies the scan keeps: the kinds, from which the game's view is
  // made; the entity log's records; its brushes' outlines.
  bool kinds = false;
  bool entities = false;
  bool outlines = false;
  // What waits with the map for its turn, past the sinks' make: a map on
  // another thread would otherwise hold millions of spawn points or
  // entities that no sink reads then.
  bool spawn_points_at_turn = false;
  bool entities_at_turn = false;
  // The checks' findings, made once the map is counted.
  bool findings = false;
  // The console holds the sink's lines alone: no processing line.
  bool quiet = false;

  Needs operator|(const Needs& o) const {
    return {kinds || o.kinds,
            entities || o.entities,
            outlines || o.outlines,
            spawn_points_at_turn || o.spawn_points_at_turn,
            entities_at_turn || o.entities_at_turn,
            findings || o.findings,
            quiet || o.quiet};
  }
};

// Where an output of the whole run goes (the data output, the picture): a
// file, replaced whole or not at all as a report is, or the standard output
// (the sink's write, with its context).
struct OutputTarget {
  std::string file;   // "" for the standard output
  std::string shown;  // as the console shows it
  WriteFn write = nullptr;
  void* context = nullptr;
};

class Sink {
 public:
  virtual ~Sink() = default;

  // What the sink reads of each map.
  virtual Needs needs() const { return {}; }

  // Before the first map: an output of the whole run opens its file here
  // and tells the run's files of it, so that no report replaces it.
  virtual Done start(RunFiles& /*run*/) { return {}; }
  // On the map's thread, before it is scanned: a map's own output opens
  // here, so that one that cannot be opened stops the map first. `run` is
  // what the map's outputs must not replace.
  virtual Done open(MapInFlight& /*map*/, const RunFiles& /*run*/) { return {}; }
  // On the map's thread, once it is counted and what the sinks need is
  // made: what the output makes of it (a report written).
  virtual Done make(MapInFlight& /*map*/) { return {}; }
  // On the map's thread, after every sink made its output: what waits on the disk
  // (a sync), done without holding one of the run's scanning slots.
  virtual Done settle(MapInFlight& /*map*/) { return {}; }
  // In the order of the maps, for a map handled ahead of its turn, before
  // its console lines are given out: what opening would have refused had
  // the run's earlier maps been done.
  virtual Done confirm(MapInFlight& /*map*/, const RunFiles& /*run*/) { return {}; }
  // In the order of the maps, each once, failed or not, before any sink
  // takes it: a map's own files go in place (a report renamed over the
  // old). A failure here fails the map for every sink's take.
  virtual Done place(MapInFlight& /*map*/, RunFiles& /*run*/) { return {}; }
  // In the order of the maps, each once, failed or not, once every sink
  // placed the map's files.
  virtual Done take(MapInFlight& /*map*/, RunFiles& /*run*/) { return {}; }
  // After the last map, with the run's totals.
  virtual Done finish(const RunTally& /*run*/) { return {}; }
  // The file a failure of start or finish concerns, as the console shows it.
  virtual std::string shown() const { return ""; }
};

}  // namespace tallymap
