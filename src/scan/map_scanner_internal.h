// What only the tests, the fuzz target and the benchmark need of the
// scanner: its state, its handling of one line, and the steps of that.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/text_position.h"
#include "read/map_stream.h"
#include "scan/brush_outline.h"
#include "scan/class_key_tables.h"
#include "scan/line_key.h"
#include "tally/scanned_entity.h"
#include "tally/tally_store.h"

namespace tallymap {

// The entity being read: what it hands the tallies at its commit, and
// what the scan alone needs of it: each key it gave (a hash of it, for
// duplicates), and the keys of an entity that opened before the chunk
// that scans it, for the fold to find those given on both sides.
struct PendingEntity : ScannedEntity {
  struct GivenKey {
    std::uint64_t hash;
    TextPosition at;
  };
  std::vector<GivenKey> given_keys;
  std::vector<KeyFact> keys_of_continued;
};

// The four world values: the key that sets each, and its field. A chunk
// notes which it set by their places in this table, as bits.
struct WorldValue {
  KeyAction key;
  const WorldField& field;
};
inline constexpr WorldValue kWorldValues[] = {{kTakeMessage, kWorldFields[0]},
                                              {kTakeWad, kWorldFields[1]},
                                              {kTakeWorldtype, kWorldFields[2]},
                                              {kTakeSounds, kWorldFields[3]}};
constexpr int kNotContinuing = -1;
constexpr unsigned kWholeOrigin = 7;  // x, y and z

// What a chunk of a map, scanned on its own from a line start, cannot know
// of the map before it, kept so that the fold (scan/map_chunks.cpp) can
// finish what depends on it. The chunk's pending entity begins empty; what
// the map before the chunk left pending is known only to the fold.
struct ChunkStart {
  // The chunk's first commit is the fold's to make: it closes the entity
  // that was open where the chunk begins, of which the chunk saw the end.
  // Its pending entity as the chunk saw it, what of it the chunk set, and
  // the world values then.
  bool committed = false;
  PendingEntity first;
  bool first_closes_entity = false;
  bool first_spawnflags_set = false;
  unsigned first_keys_set = 0;
  unsigned first_origin_set = 0;
  WorldInfo first_world;
  unsigned first_world_set = 0;
  // Since the chunk began or its last commit: a spawnflags line was read,
  // and which of the rule keys (a bit at each EntityKey) lines gave.
  bool spawnflags_set = false;
  unsigned keys_set = 0;
  // Which of the origin's x, y and z (bits 0, 1, 2) the chunk's origin
  // lines set: a line of fewer than three numbers ("1 - 2") keeps the
  // others. Spawn points committed before all three were set carry the
  // rest from before the chunk: their entries in the chunk's own list (the
  // stitched first commit's aside), in order, with what was set.
  unsigned origin_set = 0;
  struct SpawnFromBefore {
    std::int32_t index;
    unsigned origin_set;
  };
  std::vector<SpawnFromBefore> origin_from_before;
  unsigned world_set = 0;  // the world values that the chunk set
  // A worldspawn commit after the first, and the world values that the
  // chunk had set by the last one.
  bool world_committed = false;
  unsigned committed_world_set = 0;
};

struct ScanState {
  std::int32_t depth = 0;
  PendingEntity pending;
  WorldInfo world;  // working copies: the last value of each key, from any entity
  // The world value (its place in kWorldValues) whose line goes on in the
  // next piece: the line read cut it at 254 characters.
  int continuing = kNotContinuing;
  ChunkStart* chunk = nullptr;  // set when the scan begins inside a map
  // Where the stream's first byte stands in the map: past 0 for a chunk,
  // and for a chunk that the fold scans again on from the map's state.
  std::uint64_t stream_begins_at = 0;
  // The scan notes each entity for the entity log: where it and its key
  // lines stand (by the stream, for the positions of its lines), its key
  // facts and its own origin. Then a line that goes on in the next piece:
  // its start, its length so far, and the value that it holds with no
  // closing quote yet.
  bool notes_entities = false;
  MapStream* stream = nullptr;
  bool in_long_line = false;
  TextPosition long_line_at;
  std::uint64_t long_line_length = 0;
  bool in_value = false;
  KeyFact open_value;
  // With the picture: the planes of the brush being read.
  bool draws = false;
  std::vector<Plane> brush_planes;
  // What the spawn list asks before it grows, and what it was granted.
  SpawnGrowth spawn_growth;
  std::size_t spawn_bytes_granted = 0;
};

// Every line of the stream through scan_line, passing over quiet lines
// inside entities; what scan_map does.
Done scan_lines(MapStream& stream, ScanState& state, TallyStore& store);

// At the map's end: the lines of an entity that never committed count as
// the classic tool counted them, at the line.
void finish_scan(ScanState& state, TallyStore& store);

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
// The keys of kEntityKeys that text[key_begin, key_end) may be, as bits
// of their EntityKey: each is the key when its text is the same.
std::uint32_t entity_key_candidates(const char* text, std::size_t key_begin, std::size_t key_end);

KeyLine decide_key_test(const char* text, LineKeys& keys, std::uint32_t key_bits);

// Copies the text value that begins at `from`, up to the next double quote
// or the line's end, into a kWorldValueBytes buffer, replacing it whole:
// how many bytes.
std::size_t copy_value(const char* text, std::size_t size, std::size_t from, char* destination);

// Reads up to `count` numbers as "%d" does, from offset `from` on.
// Returns how many were stored; the other targets keep their values.
int read_numbers(const char* text, std::size_t size, std::size_t from,
                 std::int32_t* const targets[], int count);

// A vector key's value that begins at `from`, up to the next double quote
// or the line's end, as the engines read one into three floats.
Position read_engine_vector(const char* text, std::size_t size, std::size_t from);

// Counts and records the pending entity, then clears it. `closes_entity`
// says that the line closes a block at the top level: an entity, which the
// exact class counts count.
void commit_entity(PendingEntity& pending, const WorldInfo& world, TallyStore& store, bool closes_entity = false);

// The checks' notes (scan/entity_facts.cpp), when the store keeps
// entities: an opening line's brace, once the depth is that inside it, and
// a line's facts.
void note_opening(ScanState& state, const MapLine& line, std::size_t brace);
void note_line_facts(ScanState& state, const MapLine& line, LineKeys& keys);
// With the picture: a line of the brush being read, and the brush's end.
void note_brush_line(ScanState& state, const MapLine& line);
void finish_brush(ScanState& state);

}  // namespace tallymap
