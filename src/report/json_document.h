// The counts as data: one JSON document for a whole run (schema 1, the man
// page describes it), written as the run goes, so that memory stays flat
// whatever the maps hold. Keys stand in a fixed order and there is no date,
// so that two runs over the same maps give the same bytes.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tally/run_tally.h"
#include "tally/tally_store.h"

namespace tallymap {

// Where the document's bytes go: true when all of them were taken.
using JsonWriteFn = bool (*)(void* context, const char* data, std::size_t size);

struct JsonDocument {
  JsonWriteFn write = nullptr;
  void* context = nullptr;
  bool failed = false;  // a write failed; the rest is dropped
  bool any_map = false;
  std::size_t used = 0;
  char buffer[16384];
};

// What one map's record says besides its counts.
struct JsonMapHead {
  std::string argument;  // as typed
  std::string map;       // the file read, as opened
  std::string report;    // the report written, or "" for none (--no-lev)
  std::vector<std::string> warnings;  // as standard error gave them, without the name
};

void open_json_document(JsonDocument& document, JsonWriteFn write, void* context, const char* version);

// A map that got its counts.
void write_json_map(JsonDocument& document, const JsonMapHead& names, const TallyStore& store);

// A map that failed: the console's error line and the system's reason.
void write_json_failed_map(JsonDocument& document, const JsonMapHead& names, const std::string& error,
                           const std::string& reason);

// The totals over the run, and the document's end. False when any write
// failed.
bool close_json_document(JsonDocument& document, const RunTally& run);

// `text` as a JSON string: valid UTF-8 kept, any other byte 0x80 to 0xFF as
// the character of that number, control bytes as \u escapes.
std::string json_string(const char* text, std::size_t size);

}  // namespace tallymap
