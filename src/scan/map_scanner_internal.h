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
  // The last value of each key that a game's rules read (rules/entity_keys.h):
  // the numbers, and the texts of the other keys.
  EntityNumbers numbers;
  unsigned texts_given = 0;  // a bit for each key, at its EntityKey
  std::size_t text_sizes[kEntityKeyCount - kNumberKeyCount] = {};
  char texts[kEntityKeyCount - kNumberKeyCount][kWorldValueBytes] = {};

  // An origin line was read; the origin above carries on, as the classic
  // tool's did, but the entity's own is its last origin line's as the
  // engines read it (read_engine_vector), kept when the store keeps
  // entities.
  bool origin_given = false;
  Position own_origin;
  // What the checks note, when the store keeps entities: where the entity
  // opened (none when it opened before the chunk that scans it), its
  // brushes, each key it gave (a hash of it, for duplicates), where each
  // text key stood, and the facts of its key lines.
  bool opened = false;
  TextPosition opened_at;
  std::uint32_t brushes = 0;
  bool brush_model = false;
  struct GivenKey {
    std::uint64_t hash;
    TextPosition at;
  };
  std::vector<GivenKey> given_keys;
  // The keys of an entity that opened before the chunk that scans it, for
  // the fold to find those given on both sides: their text and place.
  std::vector<KeyFact> keys_of_continued;
  TextPosition text_at[kEntityKeyCount - kNumberKeyCount] = {};
  std::vector<KeyFact> facts;
  std::int32_t model = -1;  // a compiled map's "model" "*N"
  bool has_angle = false;
  std::int32_t angle = 0;
  // With the picture: its brushes' outlines as path data, and their bounds.
  std::string outline_path;
  bool has_bounds = false;
  Bounds bounds;

  bool has_text(EntityKey key) const { return (texts_given >> key) & 1u; }
  std::string_view text(EntityKey key) const {
    return has_text(key) ? std::string_view(texts[key - kNumberKeyCount], text_sizes[key - kNumberKeyCount])
                         : std::string_view();
  }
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
  // Its pending entity as the chunk saw it, what of it the chunk set, the
  // world values then, and the spawn index then.
  bool committed = false;
  PendingEntity first;
  bool first_closes_entity = false;
  bool first_spawnflags_set = false;
  unsigned first_keys_set = 0;
  unsigned first_origin_set = 0;
  WorldInfo first_world;
  unsigned first_world_set = 0;
  std::int32_t first_deathmatch_index = -1;
  // Since the chunk began or its last commit: a spawnflags line was read,
  // and which of the rule keys (a bit at each EntityKey) lines gave.
  bool spawnflags_set = false;
  unsigned keys_set = 0;
  // Which of the origin's x, y and z (bits 0, 1, 2) the chunk's origin
  // lines set: a line of fewer than three numbers ("1 - 2") keeps the
  // others. Spawn points committed before all three were set carry the
  // rest from before the chunk: their entries, in order, with what was set.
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
  // When the store keeps entities: the stream, for the positions of its
  // lines, and a line that goes on in the next piece. Its start, its
  // length so far, and the value that it holds with no closing quote yet.
  MapStream* stream = nullptr;
  bool in_long_line = false;
  TextPosition long_line_at;
  std::uint64_t long_line_length = 0;
  bool in_value = false;
  KeyFact open_value;
  // With the picture: the planes of the brush being read.
  bool draws = false;
  std::vector<Plane> brush_planes;
};

// Every line of the stream through scan_line, passing over quiet lines
// inside entities; what scan_map does.
Done scan_lines(MapStream& stream, ScanState& state, TallyStore& store);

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

// Puts a spawn point's origin at entry `index` of the list (none when the
// index is negative, as after 2^31 spawn lines).
void place_spawn_point(TallyStore& store, std::int32_t index, const Origin& origin);

// Counts and records the pending entity, then clears it. `closes_entity`
// says that the line closes a block at the top level: an entity, which the
// exact class counts count.
void commit_entity(PendingEntity& pending, const WorldInfo& world, TallyStore& store, bool closes_entity = false);

// The checks' notes (scan/entity_facts.cpp), when the store keeps
// entities: an opening line's brace, once the depth is that inside it; a
// line's facts; and the pending entity's record at a commit that closes
// it.
void note_opening(ScanState& state, const MapLine& line, std::size_t brace);
void note_line_facts(ScanState& state, const MapLine& line, TallyStore& store);
void record_entity(PendingEntity& pending, TallyStore& store, bool closes_entity);
// With the picture: a line of the brush being read, and the brush's end.
void note_brush_line(ScanState& state, const MapLine& line);
void finish_brush(ScanState& state);

}  // namespace tallymap
