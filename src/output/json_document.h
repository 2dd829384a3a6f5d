// The counts as data: one JSON document for a whole run (schema 2, the man
// page describes it), written as the run goes, so that memory stays flat
// whatever the maps hold. Keys stand in a fixed order and there is no date,
// so that two runs over the same maps give the same bytes.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <memory>

#include "output/buffered_writer.h"
#include "output/sink.h"
#include "tally/run_tally.h"
#include "tally/tally_store.h"

namespace tallymap {

struct JsonDocument {
  BufferedWriter writer;
  bool any_map = false;
};

// What one map's record says besides its counts.
struct JsonMapHead {
  std::string argument;  // as typed
  std::string map;       // the file read, as opened
  std::string report;    // the report written, or "" for none (--no-lev)
  std::vector<std::string> warnings;  // as standard error gave them, without the name
  const std::vector<Finding>* findings = nullptr;  // with --check
  bool placed = false;  // with --html: what the picture draws
};

void open_json_document(JsonDocument& document, WriteFn write, void* context, const char* version);

// A map that got its counts.
void write_json_map(JsonDocument& document, const JsonMapHead& names, const TallyStore& store);

// A map that failed: the console's error line and the system's reason.
void write_json_failed_map(JsonDocument& document, const JsonMapHead& names, const std::string& error,
                           const std::string& reason);

// The totals over the run, and the document's end: the first failure of
// any write.
Done close_json_document(JsonDocument& document, const RunTally& run);

// The data output as a sink of the run: each map's record in the order
// of the maps, then the totals; with `checks` (--check), each record with
// the map's findings, and with `placed` (--html), what its picture draws.
std::unique_ptr<Sink> make_json_sink(const OutputTarget& target, const char* version, bool checks = false,
                                     bool placed = false);

// `text` as a JSON string: valid UTF-8 kept, any other byte 0x80 to 0xFF as
// the character of that number, control bytes as \u escapes.
std::string json_string(const char* text, std::size_t size);

}  // namespace tallymap
