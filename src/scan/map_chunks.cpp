#include "scan/map_chunks.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

#include "scan/line_matcher.h"
#include "scan/map_chunks_internal.h"
#include "scan/map_scanner.h"
#include "scan/map_scanner_internal.h"
#include "work/ordered_work.h"

namespace tallymap {
namespace {

// One chunk of the map: bytes [begin, end), the depth its scan begins at,
// and what its own scan found.
struct Chunk {
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
  std::int32_t depth = 0;  // where the chunk most likely begins; the fold checks it
  ScanState state;         // at the chunk's end
  ChunkStart start;
  TallyStore store;
  Failure failure;  // why its read failed, if it did
  bool ended_by_mark = false;
};

// ---- cutting the map -----------------------------------------------------

// A line at which a chunk may begin, and the depth it most likely begins at.
struct Cut {
  std::uint64_t at;
  std::int32_t depth;
};

enum class Opens { kNothing, kEntity, kBrush, kUndecided };

// What the line at text[i] opens, as every editor writes it: "{" alone on
// its line (LF or CR LF), then a key line for an entity, at depth 0, or a
// plane line for a brush, at depth 1. Quake 3's brushDef holds its planes
// in a block of its own, at depth 2: a "{" after a "brushDef" line is none.
// kUndecided when the window ends first.
Opens line_opens(const char* text, std::size_t size, std::size_t i) {
  std::size_t line = i;
  if (i >= size) return Opens::kUndecided;
  if (text[i] != '{') return Opens::kNothing;
  ++i;
  if (i < size && text[i] == '\r') ++i;
  if (i >= size) return Opens::kUndecided;
  if (text[i] != '\n') return Opens::kNothing;
  ++i;
  while (i < size && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i >= size) return Opens::kUndecided;
  if (text[i] == '"') return Opens::kEntity;
  if (text[i] != '(') return Opens::kNothing;
  // The line before: back over its line end to its start.
  constexpr char kBrushDef[] = "brushDef";
  std::size_t before = line >= 1 ? line - 1 : 0;  // the LF that ends it
  if (before >= 1 && text[before - 1] == '\r') --before;
  std::size_t start = before;
  while (start > 0 && text[start - 1] != '\n') --start;
  if (start == 0) return Opens::kNothing;  // not all of it in the window
  while (start < before && (text[start] == ' ' || text[start] == '\t')) ++start;
  bool brush_def = before - start >= sizeof kBrushDef - 1 && std::memcmp(text + start, kBrushDef, sizeof kBrushDef - 1) == 0;
  return brush_def ? Opens::kNothing : Opens::kBrush;
}

// The first cut in [from, limit): the start of a line that the plan cuts
// at, or `limit` when there is none there. `window` is the buffer the bytes
// are read into, a page or so; each window keeps the last bytes of the one
// before, so that a line is judged with the line before it.
Cut find_cut(const MapFile& file, std::uint64_t size, std::uint64_t from, std::uint64_t limit, const ChunkPlan& plan,
             std::vector<char>& window) {
  constexpr std::size_t kLookBack = 256;
  std::uint64_t pos = from - std::min<std::uint64_t>(from, kLookBack);
  while (pos < limit) {
    std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(window.size(), size - pos));
    Expected<std::size_t> n = file.read_at(file.context, window.data(), wanted, pos);
    if (!n || *n == 0) break;  // the chunk's own read will tell
    const std::size_t got = *n;
    const char* text = window.data();
    std::uint64_t next = pos + got - std::min(kLookBack, got);
    // The first line start to judge, with a byte before it in the window.
    for (auto i = static_cast<std::size_t>(std::max(from, pos + 1) - pos); i < got && pos + i < limit; ++i) {
      if (!plan.at_block_starts) {
        if (text[i - 1] == '\n') return {pos + i, 0};
        continue;
      }
      // Blocks open at a "{" at a line's start.
      const void* brace = std::memchr(text + i, '{', got - i);
      if (brace == nullptr) break;
      i = static_cast<std::size_t>(static_cast<const char*>(brace) - text);
      if (pos + i >= limit) break;
      Opens opens = text[i - 1] == '\n' ? line_opens(text, got, i) : Opens::kNothing;
      if (opens == Opens::kEntity) return {pos + i, 0};
      if (opens == Opens::kBrush) return {pos + i, 1};
      if (opens == Opens::kUndecided && i > kLookBack) {
        next = pos + i - kLookBack;  // judged again in the next window
        break;
      }
      if (opens == Opens::kNothing) {
        // No cut before the next line's start: a line of many braces (a
        // "{trigger" face, or a hostile file of nothing else) is passed
        // over whole, not brace by brace.
        const void* end = std::memchr(text + i, '\n', got - i);
        if (end == nullptr) break;
        i = static_cast<std::size_t>(static_cast<const char*>(end) - text);
      }
    }
    if (pos + got >= size) break;
    pos = next > pos ? next : pos + got;
  }
  return {limit, 0};
}

// ---- the fold ------------------------------------------------------------

// The origin `before` with the parts that the chunk set (`set`) from `seen`.
Origin continued(const Origin& before, const Origin& seen, unsigned set) {
  return {set & 1 ? seen.x : before.x, set & 2 ? seen.y : before.y, set & 4 ? seen.z : before.z};
}

// The entity pending at a chunk's start, `before`, as the chunk's lines
// left it: what they set replaces it, and classification stays closed
// once a row is pending.
PendingEntity continued(const PendingEntity& before, const PendingEntity& seen, bool spawnflags_set,
                        unsigned origin_set, unsigned keys_set) {
  PendingEntity entity = seen;
  bool row_before = std::any_of(std::begin(before.rows), std::end(before.rows), [](int row) { return row >= 0; });
  if (row_before) std::copy(std::begin(before.rows), std::end(before.rows), entity.rows);
  entity.deathmatch = before.deathmatch || seen.deathmatch;
  entity.deathmatch_lines = before.deathmatch_lines + seen.deathmatch_lines;
  entity.coop_lines = before.coop_lines + seen.coop_lines;
  entity.secret_lines = before.secret_lines + seen.secret_lines;
  entity.target_values = before.target_values;
  entity.target_values.insert(entity.target_values.end(), seen.target_values.begin(), seen.target_values.end());
  entity.worldspawn = before.worldspawn || seen.worldspawn;
  if (!spawnflags_set) entity.spawnflags = before.spawnflags;
  entity.origin = continued(before.origin, seen.origin, origin_set);
  if (!seen.has_classname) {
    entity.has_classname = before.has_classname;
    entity.classname_size = before.classname_size;
    std::memcpy(entity.classname, before.classname, sizeof entity.classname);
  }
  // The rule keys that the chunk's lines gave replace those before it.
  for (int k = 0; k < kRuleKeyCount; ++k) {
    const unsigned bit = 1u << k;
    if (keys_set & bit) continue;
    if (k < kNumberKeyCount) {
      entity.numbers.values[k] = before.numbers.values[k];
      entity.numbers.given = (entity.numbers.given & ~bit) | (before.numbers.given & bit);
    } else {
      const int t = k - kNumberKeyCount;
      entity.text_sizes[t] = before.text_sizes[t];
      std::memcpy(entity.texts[t], before.texts[t], kWorldValueBytes);
      entity.texts_given = (entity.texts_given & ~bit) | (before.texts_given & bit);
      entity.numbers.given = (entity.numbers.given & ~bit) | (before.numbers.given & bit);
      entity.text_at[t] = before.text_at[t];
    }
  }
  entity.origin_given = before.origin_given || seen.origin_given;
  if (!seen.origin_given) entity.own_origin = before.own_origin;
  // The checks' notes: the entity opened before the chunk, unless the chunk
  // saw it open; its brushes and keys on both sides, and a key given on
  // both sides given twice.
  if (!seen.opened) {
    entity.opened = before.opened;
    entity.opened_at = before.opened_at;
  }
  entity.brushes = before.brushes + seen.brushes;
  entity.brush_model = before.brush_model || seen.brush_model;
  entity.given_keys = before.given_keys;
  // A key given on both sides: its fact goes where one thread adds it,
  // before the facts of its own line and after those before it.
  std::vector<KeyFact> twice;
  for (std::size_t i = 0; i < seen.given_keys.size(); ++i) {
    const PendingEntity::GivenKey& key = seen.given_keys[i];
    bool first_in_chunk = true;
    for (std::size_t j = 0; j < i && first_in_chunk; ++j) first_in_chunk = seen.given_keys[j].hash != key.hash;
    for (auto earlier = before.given_keys.rbegin(); first_in_chunk && earlier != before.given_keys.rend(); ++earlier) {
      if (earlier->hash == key.hash && i < seen.keys_of_continued.size()) {
        KeyFact fact = seen.keys_of_continued[i];
        fact.first_at = earlier->at;
        twice.push_back(std::move(fact));
        break;
      }
    }
    entity.given_keys.push_back(key);
  }
  entity.keys_of_continued.clear();
  entity.facts = before.facts;
  std::size_t next = 0;
  for (const KeyFact& fact : seen.facts) {
    while (next < twice.size() && !(fact.at < twice[next].at)) entity.facts.push_back(std::move(twice[next++]));
    entity.facts.push_back(fact);
  }
  while (next < twice.size()) entity.facts.push_back(std::move(twice[next++]));
  // The picture's: the outlines on both sides, the bounds of both, and the
  // keys as the last of them gave them.
  entity.outlines = before.outlines;
  entity.outlines.insert(entity.outlines.end(), seen.outlines.begin(), seen.outlines.end());
  if (before.has_bounds && seen.has_bounds) {
    const Bounds& a = before.bounds;
    const Bounds& b = seen.bounds;
    entity.bounds = {{std::min(a.mins.x, b.mins.x), std::min(a.mins.y, b.mins.y), std::min(a.mins.z, b.mins.z)},
                     {std::max(a.maxs.x, b.maxs.x), std::max(a.maxs.y, b.maxs.y), std::max(a.maxs.z, b.maxs.z)}};
  } else if (before.has_bounds) {
    entity.bounds = before.bounds;
  }
  entity.has_bounds = before.has_bounds || seen.has_bounds;
  if (seen.model < 0) entity.model = before.model;
  if (!seen.has_angle) {
    entity.has_angle = before.has_angle;
    entity.angle = before.angle;
  }
  return entity;
}

// The entity open across a cut, its positions shifted as the entity
// log's are (tally/entity_log.h).
void shift(PendingEntity& entity, std::uint64_t lines) {
  shift(entity.opened_at, lines);
  for (PendingEntity::GivenKey& key : entity.given_keys) shift(key.at, lines);
  for (TextPosition& at : entity.text_at) shift(at, lines);
  for (KeyFact& fact : entity.facts) shift(fact, lines);
  for (KeyFact& fact : entity.keys_of_continued) shift(fact, lines);
}

// The world values `before`, with those that the chunk set (`set`) taken
// from `seen`.
WorldInfo continued(const WorldInfo& before, const WorldInfo& seen, unsigned set) {
  WorldInfo world = before;
  for (unsigned i = 0; i < std::size(kWorldValues); ++i) {
    if ((set & (1u << i)) == 0) continue;
    const WorldField& field = kWorldValues[i].field;
    std::memcpy(world.*field.text, seen.*field.text, kWorldValueBytes);
    world.*field.rest = seen.*field.rest;
  }
  return world;
}

// Folds a chunk whose scan began at the right depth into the map's scan so
// far (`state` and `store`, at the chunk's start): afterwards they are as
// if one thread had scanned the chunk too. Only the entity open across the
// cut is stitched; each tally then merges the chunk's.
void fold_chunk(ScanState& state, TallyStore& store, Chunk& chunk, std::uint64_t lines_before) {
  ChunkStart& start = chunk.start;
  if (store.log.keeps_entities) {
    shift(start.first, lines_before);
    shift(chunk.state.pending, lines_before);
  }
  const Origin origin_before = state.pending.origin;
  const WorldInfo world_before = state.world;

  // The entity open at the chunk's start, closed by the chunk's first
  // commit; or, with no commit in the chunk, still open at its end.
  if (start.committed) {
    PendingEntity first = continued(state.pending, start.first, start.first_spawnflags_set, start.first_origin_set,
                                    start.first_keys_set);
    commit_entity(first, continued(world_before, start.first_world, start.first_world_set), store,
                  start.first_closes_entity);
    state.pending = chunk.state.pending;
    state.pending.origin = continued(origin_before, chunk.state.pending.origin, start.origin_set);
  } else {
    state.pending = continued(state.pending, chunk.state.pending, start.spawnflags_set, start.origin_set,
                              start.keys_set);
  }
  // The chunk's spawn points committed before its origin lines set all of
  // x, y and z get the rest from before it; then each tally takes the
  // chunk's.
  SpawnList& points = chunk.store.report.deathmatch;
  for (const ChunkStart::SpawnFromBefore& spawn : start.origin_from_before) {
    const auto slot = static_cast<std::size_t>(spawn.index);
    if (slot < points.size()) points.set(slot, continued(origin_before, points.get(slot), spawn.origin_set));
  }
  merge_chunk(store, std::move(chunk.store), lines_before);
  if (start.world_committed) store.report.world = continued(world_before, store.report.world, start.committed_world_set);

  state.world = continued(world_before, chunk.state.world, start.world_set);
  state.depth = chunk.state.depth;
  state.continuing = chunk.state.continuing;
  // What the chunk's end leaves open for the lines after it: a long line's
  // pieces and value, and a brush's planes (a chunk after it that begins
  // inside the brush is scanned again from here).
  state.in_long_line = chunk.state.in_long_line;
  state.long_line_at = chunk.state.long_line_at;
  shift(state.long_line_at, lines_before);
  state.long_line_length = chunk.state.long_line_length;
  state.in_value = chunk.state.in_value;
  state.open_value = chunk.state.open_value;
  shift(state.open_value, lines_before);
  state.brush_planes = std::move(chunk.state.brush_planes);
}

// ---- the threads ---------------------------------------------------------

// Scans the chunk on its own, from the depth that its first line most
// likely stands at; the fold scans a chunk that did not begin there again.
// A chunk's blocks are smaller than one thread's: each thread sets up its
// own, and pread copies any size as fast.
constexpr std::size_t kChunkBlockBytes = 64 * 1024;

void scan_chunk(const MapFile& file, Chunk& chunk, MapStream& stream, bool keeps_kinds, bool keeps_entities,
                bool draws_outlines) {
  MapRange range{&file, chunk.begin, chunk.end};
  open_map_stream(stream, read_map_range, &range, kLineFilter, kChunkBlockBytes);
  if (chunk.begin > 0) chunk.state.chunk = &chunk.start;
  chunk.state.stream_begins_at = chunk.begin;
  chunk.state.depth = chunk.depth;
  chunk.store.kinds.keeps_kinds = keeps_kinds;
  chunk.store.log.keeps_entities = keeps_entities;
  chunk.store.log.draws_outlines = draws_outlines;
  Done scanned = scan_lines(stream, chunk.state, chunk.store);
  if (!scanned) chunk.failure = scanned.failure();
  chunk.ended_by_mark = stream.ended_by_mark;
}

}  // namespace

ChunkPlan plan_chunks(std::uint64_t size, int jobs) {
  // A few chunks a thread, so that one slow chunk holds up little; none so
  // small that cutting it costs more than scanning it.
  constexpr std::uint64_t kLeastChunkBytes = 1 << 20;
  std::uint64_t chunk = size / (static_cast<std::uint64_t>(std::max(jobs, 1)) * 4);
  return ChunkPlan{std::max(chunk, kLeastChunkBytes), true};
}

Done scan_map_in_chunks(const MapFile& file, std::uint64_t size, int jobs, TallyStore& store, MapReading reading) {
  return scan_map_in_chunks(file, size, jobs, store, plan_chunks(size, jobs), reading);
}

namespace {

// Where the map is cut: a chunk begins at each cut, the first at 0. Each
// stretch of the plan's size after the first is searched for its first
// cut, and one with none leaves its bytes to the chunk before it; an
// editor's map has a cut every few hundred bytes, so each search reads a
// window or so. One window at the second stretch's start is looked at
// first: a map with no cut there (a hostile file of braces and nothing
// else, a layout that no editor writes) most likely has none anywhere, and
// is left to one thread without reading it twice.
std::vector<Cut> cut_map(const MapFile& file, std::uint64_t size, const ChunkPlan& plan) {
  const std::uint64_t step = std::max<std::uint64_t>(plan.chunk_bytes, 1);
  std::vector<Cut> cuts{{0, 0}};
  if (size <= step) return cuts;
  // A window of a few pages: a stretch without a cut is read in few calls.
  constexpr std::size_t kWindowBytes = 64 * 1024;
  std::vector<char> window(kWindowBytes);
  const std::uint64_t probe_end = std::min(size, step + kWindowBytes / 2);
  if (find_cut(file, size, step, probe_end, plan, window).at >= probe_end) return cuts;
  for (std::uint64_t stretch = step; stretch < size; stretch += step) {
    const std::uint64_t limit = std::min(size, stretch + step);
    const Cut cut = find_cut(file, size, stretch, limit, plan, window);
    if (cut.at < limit) cuts.push_back(cut);
  }
  return cuts;
}

}  // namespace

Done scan_map_in_chunks(const MapFile& file, std::uint64_t size, int jobs, TallyStore& store, const ChunkPlan& plan,
                        MapReading reading) {
  const std::vector<Cut> cuts = cut_map(file, size, plan);
  if (cuts.size() == 1) {
    // Nowhere to cut: the map is one thread's, as a map of one thread's
    // size is, in its blocks and read ahead alike.
    MapRange range{&file, 0, size};
    return scan_map(read_map_range, &range, store, kDefaultMapBlockBytes, reading);
  }
  std::vector<std::unique_ptr<Chunk>> chunks;
  for (std::size_t c = 0; c < cuts.size(); ++c) {
    chunks.push_back(std::make_unique<Chunk>());
    chunks.back()->begin = cuts[c].at;
    chunks.back()->end = c + 1 < cuts.size() ? cuts[c + 1].at : size;
    chunks.back()->depth = cuts[c].depth;
  }
  const bool keeps_kinds = store.kinds.keeps_kinds;
  const bool keeps_entities = store.log.keeps_entities;
  const bool draws_outlines = store.log.draws_outlines;
  // A stream a producer, kept from chunk to chunk; the fold has its own
  // for the chunks that it scans again.
  std::vector<MapStream> streams(static_cast<std::size_t>(std::max(jobs, 1)));
  ScanState state;
  MapStream rescan;
  Done result;
  run_ordered(
      {chunks.size(), jobs, 2 * static_cast<std::size_t>(std::max(jobs, 1))},
      [&](int worker, std::size_t i) {
        scan_chunk(file, *chunks[i], streams[static_cast<std::size_t>(worker)], keeps_kinds, keeps_entities,
                   draws_outlines);
      },
      [&](std::size_t i) {
        Chunk& chunk = *chunks[i];
        bool ended_by_mark = chunk.ended_by_mark;
        if (i == 0) {
          // The first chunk begins where the map does: its scan is the map's.
          state = chunk.state;
          store = std::move(chunk.store);
          if (chunk.failure) result = chunk.failure;
        } else if (state.depth != chunk.depth) {
          // It did not begin at the depth its cut promised: scanned again, on
          // from the map's state.
          MapRange range{&file, chunk.begin, chunk.end};
          open_map_stream(rescan, read_map_range, &range, kLineFilter, kChunkBlockBytes);
          if (keeps_entities) count_map_lines(rescan, store.log.line_feeds);
          state.stream_begins_at = chunk.begin;
          result = scan_lines(rescan, state, store);
          ended_by_mark = rescan.ended_by_mark;
        } else if (chunk.failure) {
          result = chunk.failure;
        } else {
          fold_chunk(state, store, chunk, store.log.line_feeds);
        }
        chunks[i].reset();
        // A Ctrl-Z at a line's start ends the map; a read error ends its count.
        return result && !ended_by_mark;
      });
  finish_scan(state, store);
  return result;
}

}  // namespace tallymap
