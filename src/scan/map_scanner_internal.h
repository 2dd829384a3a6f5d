// What only the tests, the fuzz target and the benchmark need of the
// scanner: its state, its handling of one line, and the steps of that.
#pragma once

#include <cstddef>
#include <cstdint>

#include "read/map_stream.h"
#include "scan/class_key_tables.h"
#include "tally/tally_store.h"

namespace tallymap {

struct PendingEntity {
  int rows[kCategoryCount] = {-1, -1, -1, -1};  // at most one is not -1
  bool deathmatch = false;
  bool worldspawn = false;
  std::int32_t spawnflags = 0;
  Origin origin;  // never reset: 0 0 0 until the first "origin" line
  // The value of the entity's last "classname" key, for the exact counts.
  bool has_classname = false;
  std::size_t classname_size = 0;
  char classname[kWorldValueBytes] = {};
};

struct ScanState {
  std::int32_t depth = 0;
  PendingEntity pending;
  WorldInfo world;  // working copies: the last value of each key, from any entity
};

// Handles one line; what scan_map does for every line read. The text must
// be readable up to size + kScanPadding bytes. A line with may_match false
// holds no pattern or key text, and is spared the search for them.
void scan_line(ScanState& state, const MapLine& line, TallyStore& store);

// What the key tests decide for a line: its action (kKeyActionCount for
// none) and where its value begins, right after the first double quote
// that follows the key's closing quote (size when none follows).
// `key_bits` are the key test texts that the line holds (LineMatch::keys).
struct KeyLine {
  KeyAction action = kKeyActionCount;
  std::size_t value_from = 0;
};
KeyLine decide_key_test(const char* text, std::size_t size, std::uint32_t key_bits);

// The text value that begins at `from`, up to the next double quote or the
// line's end, into a kWorldValueBytes buffer, replacing it whole.
void extract_value(const char* text, std::size_t size, std::size_t from, char* destination);

// Reads up to `count` numbers as "%d" does, from offset `from` on.
// Returns how many were stored; the other targets keep their values.
int read_numbers(const char* text, std::size_t size, std::size_t from,
                 std::int32_t* const targets[], int count);

// Counts and records the pending entity, then clears it. `closes_entity`
// says that the line closes a block at the top level: an entity, which the
// exact class counts count.
void commit_entity(PendingEntity& pending, const WorldInfo& world, TallyStore& store, bool closes_entity = false);

}  // namespace tallymap
