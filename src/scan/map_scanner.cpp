#include "scan/map_scanner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>
#include <set>
#include <string_view>

#include "scan/class_key_tables.h"
#include "scan/line_matcher.h"
#include "scan/line_text.h"
#include "scan/map_scanner_internal.h"

namespace tallymap {
namespace {

bool is_scanf_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A line takes part in the brace rules only when its first character other
// than space and TAB is a brace. Brush faces of fence and trigger textures
// ("{trigger") and TrenchBroom's "_tb_linked_group_id" "{…}" values carry
// braces elsewhere in the line, and must not open a block. The result is
// where that brace stands, or size for a line that is no block line.
std::size_t block_brace(const char* text, std::size_t size) {
  std::size_t i = 0;
  while (i < size && (text[i] == ' ' || text[i] == '\t')) ++i;
  return i < size && (text[i] == '{' || text[i] == '}') ? i : size;
}

}  // namespace

int read_numbers(const char* text, std::size_t size, std::size_t from,
                 std::int32_t* const targets[], int count) {
  std::size_t i = from;
  int stored = 0;
  for (; stored < count; ++stored) {
    while (i < size && is_scanf_space(text[i])) ++i;
    bool negative = false;
    if (i < size && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i >= size || text[i] < '0' || text[i] > '9') break;
    // 32-bit accumulation with wrap-around, in unsigned arithmetic.
    std::uint32_t value = 0;
    while (i < size && text[i] >= '0' && text[i] <= '9') {
      value = value * 10u + static_cast<std::uint32_t>(text[i++] - '0');
    }
    if (negative) value = 0u - value;
    *targets[stored] = static_cast<std::int32_t>(value);
  }
  return stored;
}

namespace {

// A number as atof reads it, at the start of text[0, size): spaces before
// it, a sign, decimal digits with a point and an exponent, and what
// follows them ignored; none is 0. A number that is no finite float (inf,
// nan, 1e39) is taken as 0 too: an engine would misplace such an entity
// anyway, and the data output and the picture take finite numbers alone.
float read_engine_number(const char* text, std::size_t size) {
  std::size_t i = 0;
  while (i < size && (text[i] == '\t' || text[i] == '\n' || text[i] == '\v' || text[i] == '\f' || text[i] == '\r')) ++i;
  bool negative = false;
  if (i < size && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // from_chars would take "inf" and "nan", and a second sign: atof's
  // number begins with a digit or a point.
  if (i >= size || !((text[i] >= '0' && text[i] <= '9') || text[i] == '.')) return 0;
  double value = 0;
  if (std::from_chars(text + i, text + size, value).ec != std::errc()) return 0;
  const auto single = static_cast<float>(negative ? -value : value);
  // -0 stands where 0 does.
  return std::isfinite(single) && single != 0 ? single : 0;
}

}  // namespace

Position read_engine_vector(const char* text, std::size_t size, std::size_t from) {
  // Quakespasm's ED_ParseEpair, ev_vector (Quake/pr_edict.c): each of the
  // three numbers ends at the next space, so "1  2 3" is 1 0 2; a value of
  // fewer leaves the rest 0.
  const std::size_t end = from < size ? find_byte(text, from, size, '"', '\n') : size;
  float parts[3] = {};
  std::size_t begin = from;
  for (float& part : parts) {
    if (begin > end) break;
    const void* space = std::memchr(text + begin, ' ', end - begin);
    const std::size_t stop = space != nullptr ? static_cast<std::size_t>(static_cast<const char*>(space) - text) : end;
    part = read_engine_number(text + begin, stop - begin);
    begin = stop + 1;
  }
  return {parts[0], parts[1], parts[2]};
}

// Copies the value that begins at `from` into a kWorldValueBytes buffer, up
// to the next double quote or the line's end: how many bytes.
std::size_t copy_value(const char* text, std::size_t size, std::size_t from, char* destination) {
  std::size_t length = 0;
  if (from < size) length = find_byte(text, from, size, '"', '\n') - from;
  if (length > kWorldValueBytes - 1) length = kWorldValueBytes - 1;
  if (length > 0) std::memcpy(destination, text + from, length);
  destination[length] = '\0';
  return length;
}


KeyLine decide_key_test(const char* text, LineKeys& keys, std::uint32_t key_bits) {
  // Whatever stands before the key's quote is taken for an indent.
  if (key_bits == 0) return {};
  const LineKey& key = keys.first_quotes();
  const std::size_t key_begin = key.open + 1;
  KeyLine decision;
  // The lowest set bit is the earliest test in table order whose text the
  // line holds: the tests are tried in that order, and the first that
  // passes decides, as the DOS tool's chain of text searches did.
  for (; key_bits != 0; key_bits &= key_bits - 1) {
    const int index = __builtin_ctz(key_bits);
    const NamedText<KeyPlace>& test = kKeyTests[index];
    if (test.kind == KeyPlace::kWholeKey) {
      if (!key.closed || key.key_end - key_begin != test.length ||
          std::memcmp(text + key_begin, test.text, test.length) != 0) {
        continue;
      }
      decision.value_from = key.value_from;
    }
    decision.action = static_cast<KeyAction>(index);
    return decision;
  }
  return decision;
}

void commit_entity(PendingEntity& pending, const WorldInfo& world, TallyStore& store, bool closes_entity) {
  pending.closes = closes_entity;
  if (pending.rows[kItem] >= 0) pending.rows[kItem] = apply_item_variants(pending.rows[kItem], pending.spawnflags);
  add_entity(store, pending, world);
  // The next entity begins as a new one, but for the origin, which carries
  // on; field by field, for the texts' buffers need no clearing.
  std::fill(std::begin(pending.rows), std::end(pending.rows), -1);
  pending.deathmatch = pending.worldspawn = pending.closes = false;
  pending.deathmatch_lines = pending.coop_lines = pending.secret_lines = 0;
  pending.spawnflags = 0;
  pending.has_classname = false;
  pending.numbers = EntityNumbers{};
  pending.texts_given = 0;
  pending.origin_given = false;
  pending.own_origin = Position{};
  pending.opened = false;
  pending.opened_at = {};
  pending.brushes = 0;
  pending.brush_model = false;
  pending.facts.clear();
  pending.target_values.clear();
  pending.model = -1;
  pending.has_angle = false;
  pending.angle = 0;
  pending.outlines.clear();
  pending.has_bounds = false;
  pending.bounds = Bounds{};
  pending.given_keys.clear();
  pending.keys_of_continued.clear();
}

namespace {

// A world value's line: the value replaces the one of its kind, from
// whichever entity. A value that the line read cut, with no closing quote
// in its piece, goes on in the next.
void take_world_value(ScanState& state, const MapLine& line, std::size_t from, KeyAction key) {
  for (unsigned i = 0; i < std::size(kWorldValues); ++i) {
    if (kWorldValues[i].key != key) continue;
    const WorldField& field = kWorldValues[i].field;
    std::size_t length = copy_value(line.text, line.size, from, state.world.*field.text);
    (state.world.*field.rest).clear();
    const bool closed = from + length < line.size;  // a quote ends it
    const bool opened = from < line.size;  // a quote begins it in this piece
    state.continuing = line.continues && opened && !closed ? static_cast<int>(i) : kNotContinuing;
    if (state.chunk != nullptr) state.chunk->world_set |= 1u << i;
  }
}

// The next piece of a world value's line: what it holds up to the closing
// quote goes on the value's rest, for the data output.
void continue_world_value(ScanState& state, const MapLine& line) {
  std::string& rest = state.world.*kWorldValues[state.continuing].field.rest;
  const void* quote = std::memchr(line.text, '"', line.size);
  std::size_t length = quote ? static_cast<std::size_t>(static_cast<const char*>(quote) - line.text) : line.size;
  rest.append(line.text, std::min(length, kMaxWholeValueBytes - std::min(rest.size(), kMaxWholeValueBytes)));
  if (quote != nullptr || !line.continues) state.continuing = kNotContinuing;
}

// A commit in a chunk scanned on its own. The first is kept for the fold,
// and the entity left as a commit leaves it; the others commit at once,
// noting what the fold must finish of them.
void commit_in_chunk(ScanState& state, TallyStore& store, bool closes_entity) {
  ChunkStart& chunk = *state.chunk;
  PendingEntity& pending = state.pending;
  if (!chunk.committed) {
    chunk.committed = true;
    chunk.first = pending;
    chunk.first_closes_entity = closes_entity;
    chunk.first_spawnflags_set = chunk.spawnflags_set;
    chunk.first_keys_set = chunk.keys_set;
    chunk.first_origin_set = chunk.origin_set;
    chunk.first_world = state.world;
    chunk.first_world_set = chunk.world_set;
    Origin origin = pending.origin;  // the one thing a commit keeps
    pending = PendingEntity{};
    pending.origin = origin;
  } else {
    const bool spawn = pending.deathmatch;
    if (pending.worldspawn) {
      chunk.world_committed = true;
      chunk.committed_world_set = chunk.world_set;
    }
    commit_entity(pending, state.world, store, closes_entity);
    // A spawn point committed before the chunk's origin lines set all of
    // x, y and z takes the rest from the origin before the chunk.
    if (spawn && chunk.origin_set != kWholeOrigin && store.report.last_deathmatch_index >= 0) {
      chunk.origin_from_before.push_back({store.report.last_deathmatch_index, chunk.origin_set});
    }
  }
  chunk.spawnflags_set = false;
  chunk.keys_set = 0;
}

// Back at the top level: the entity is committed, on its own or into the
// chunk's fold.
void commit_at_top(ScanState& state, TallyStore& store, bool closes_entity) {
  if (state.chunk == nullptr) {
    const bool spawn = state.pending.deathmatch;
    commit_entity(state.pending, state.world, store, closes_entity);
    const std::size_t bytes = store.report.deathmatch.bytes();
    if (spawn && state.spawn_growth.grow != nullptr && bytes > state.spawn_bytes_granted) {
      const std::size_t more = std::max(kSpawnGrant, bytes - state.spawn_bytes_granted);
      state.spawn_growth.grow(state.spawn_growth.context, more);
      state.spawn_bytes_granted += more;
    }
  } else {
    commit_in_chunk(state, store, closes_entity);
  }
}

// The keys of kEntityKeys, as bits of their EntityKey: those of each
// length, and those that begin with each byte. A key line's length and
// first byte leave one candidate at most, mostly none.
constexpr std::size_t kLongestKeyLooked = 31;
struct KeyCandidates {
  std::uint32_t of_length[kLongestKeyLooked + 1] = {};
  std::uint32_t of_first[256] = {};
};
constexpr KeyCandidates make_key_candidates() {
  KeyCandidates candidates;
  for (int k = 0; k < kEntityKeyCount; ++k) {
    candidates.of_length[kEntityKeys[k].length] |= 1u << k;
    candidates.of_first[static_cast<unsigned char>(kEntityKeys[k].text[0])] |= 1u << k;
  }
  return candidates;
}
constexpr KeyCandidates kKeyCandidates = make_key_candidates();
static_assert(kEntityKeyCount <= 32, "a bit for each key");

}  // namespace

std::uint32_t entity_key_candidates(const char* text, std::size_t key_begin, std::size_t key_end) {
  const std::size_t length = key_end - key_begin;
  if (length > kLongestKeyLooked) return 0;
  return kKeyCandidates.of_length[length] & kKeyCandidates.of_first[static_cast<unsigned char>(text[key_begin])];
}

namespace {

// Whether a line that opens with its key's quote, which the quote at
// key_end closes, does nothing inside an entity or right after one closed,
// given that it holds no filter pair (so no class or key test text): its
// key is none that a game's rules read.
bool key_line_does_nothing(const char* text, std::size_t size, std::size_t key_end) {
  return key_end >= size || (entity_key_candidates(text, 1, key_end) & kRuleKeyBits) == 0;
}

// A key that a game's rules read (rules/entity_keys.h): its value replaces
// the entity's last one. The key is the text between the line's first two
// double quotes, the first of them at the line's start after its indent,
// and the value begins after the next quote, as for the property keys. A
// number key without a number reads 0, as the engines parse one.
void take_entity_key(ScanState& state, const MapLine& line, LineKeys& keys) {
  const char* text = line.text;
  const std::size_t size = line.size;
  // Key lines begin with their quote, after any indent; a brush face's
  // plane begins with "(", and the line is left at its first bytes.
  const LineKey* key = keys.key_line();
  if (key == nullptr || !key->closed) return;
  const std::size_t open = key->open;
  const std::size_t key_begin = open + 1;
  const std::size_t key_end = key->key_end;
  const std::size_t length = key_end - key_begin;
  // Most key lines are none of these ("classname", "origin"): their length
  // and first byte send them on at once.
  std::uint32_t candidates = entity_key_candidates(text, key_begin, key_end) & kRuleKeyBits;
  for (; candidates != 0; candidates &= candidates - 1) {
    const int k = __builtin_ctz(candidates);
    if (std::memcmp(kEntityKeys[k].text, text + key_begin, length) != 0) continue;
    const std::size_t from = key->value_from;
    PendingEntity& pending = state.pending;
    if (k < kNumberKeyCount) {
      std::int32_t value = 0;
      std::int32_t* const target[] = {&value};
      read_numbers(text, size, from, target, 1);
      pending.numbers.values[k] = value;
      pending.numbers.given |= 1u << k;
    } else {
      const int t = k - kNumberKeyCount;
      pending.text_sizes[t] = copy_value(text, size, from, pending.texts[t]);
      pending.texts_given |= 1u << k;
      // A text key is given by a value, as QuakeC's string tests read one.
      pending.numbers.given = pending.text_sizes[t] > 0 ? pending.numbers.given | 1u << k : pending.numbers.given & ~(1u << k);
      if (state.notes_entities) pending.text_at[t] = position_of(*state.stream, line.offset + open);
    }
    if (state.chunk != nullptr) state.chunk->keys_set |= 1u << k;
    return;
  }
}

// The entity's own origin, for its record: its origin line's value as the
// engines read it.
void take_own_origin(ScanState& state, const char* text, std::size_t size, std::size_t from) {
  if (!state.notes_entities) return;
  state.pending.origin_given = true;
  state.pending.own_origin = read_engine_vector(text, size, from);
}

// An origin line of numbers alone, as editors write one: "origin" "x y z",
// its start made from the origin test's key. Its only letters are the
// key's, which hold no class pattern and no other key's text
// (line_matcher_test checks that against the matcher), so the line goes
// the short way to its numbers, past the matcher.
constexpr std::size_t kPlainOriginBytes = kKeyTests[kReadOrigin].length + 4;
struct PlainOriginStart {
  char text[kPlainOriginBytes] = {};
};
constexpr PlainOriginStart plain_origin_start() {
  PlainOriginStart start;
  const NamedText<KeyPlace>& origin = kKeyTests[kReadOrigin];
  start.text[0] = '"';
  for (std::size_t i = 0; i < origin.length; ++i) start.text[i + 1] = origin.text[i];
  start.text[origin.length + 1] = '"';
  start.text[origin.length + 2] = ' ';
  start.text[origin.length + 3] = '"';
  return start;
}
constexpr PlainOriginStart kPlainOriginStart = plain_origin_start();

bool read_plain_origin(ScanState& state, const char* text, std::size_t size) {
  constexpr std::size_t kStart = kPlainOriginBytes;
  if (size <= kStart || text[size - 1] != '"' || std::memcmp(text, kPlainOriginStart.text, kStart) != 0) return false;
  for (std::size_t i = kStart; i + 1 < size; ++i) {
    char c = text[i];
    if ((c < '0' || c > '9') && c != ' ' && c != '-' && c != '+') return false;
  }
  Origin& origin = state.pending.origin;
  std::int32_t* const xyz[] = {&origin.x, &origin.y, &origin.z};
  int read = read_numbers(text, size, kStart, xyz, 3);
  take_own_origin(state, text, size, kStart);
  if (state.chunk != nullptr) state.chunk->origin_set |= (1u << read) - 1;
  return true;
}

// Classification and the key tests, for a line that may hold their texts.
// Kept out of line: most lines of a map are brush faces that never get here.
[[gnu::noinline]] void classify_and_test_keys(ScanState& state, const MapLine& line, LineKeys& keys) {
  const char* text = line.text;
  const std::size_t size = line.size;
  if (read_plain_origin(state, text, size)) return;
  PendingEntity& pending = state.pending;
  LineMatch match;
  match_line_pairs(line, match);

  // Classification stays closed while a row is pending, so the first line
  // of an entity that names a class decides it. Categories in order.
  bool pending_row = false;
  for (int row : pending.rows) pending_row = pending_row || row >= 0;
  if (!pending_row) {
    for (int c = 0; c < kCategoryCount; ++c) {
      int row = match.rows[c];
      if (row >= 0) {
        pending.rows[c] = row;
        break;
      }
    }
  }
  if (match.keys == 0) return;
  constexpr std::uint32_t kClassnameKey = 1u << kTakeClassname;
  if ((match.keys & kClassnameKey) != 0) {
    // The key whole, and the last one of an entity counts, as engines read it.
    const KeyLine classname = decide_key_test(text, keys, kClassnameKey);
    if (classname.action == kTakeClassname) {
      pending.classname_size = copy_value(text, size, classname.value_from, pending.classname);
      pending.has_classname = true;
    }
  }
  const KeyLine key = decide_key_test(text, keys, match.keys & ~kClassnameKey);
  switch (key.action) {
    case kReadOrigin: {
      std::int32_t* const xyz[] = {&pending.origin.x, &pending.origin.y, &pending.origin.z};
      int read = read_numbers(text, size, key.value_from, xyz, 3);
      take_own_origin(state, text, size, key.value_from);
      if (state.chunk != nullptr) state.chunk->origin_set |= (1u << read) - 1;
      break;
    }
    case kReadSpawnflags: {
      // "spawnflags" "" stores nothing and keeps the value before it, so
      // only a number read counts as set for the fold.
      std::int32_t* const flags[] = {&pending.spawnflags};
      int read = read_numbers(text, size, key.value_from, flags, 1);
      if (state.chunk != nullptr && read > 0) state.chunk->spawnflags_set = true;
      break;
    }
    case kTakeWad:
    case kTakeMessage:
    case kTakeWorldtype:
    case kTakeSounds: take_world_value(state, line, key.value_from, key.action); break;
    // Counted at the commit, as the classic tool counted each at its line.
    case kDeathmatchSpawn:
      pending.deathmatch = true;
      ++pending.deathmatch_lines;
      break;
    case kCoopSpawn: ++pending.coop_lines; break;
    case kSecretArea: ++pending.secret_lines; break;
    case kWorldspawn: pending.worldspawn = true; break;
    case kTakeClassname:  // taken above
    case kKeyActionCount: break;
  }
}

}  // namespace

namespace {

// TrenchBroom's first line names the game of the map's editor
// configuration: "// Game: Quake 2".
void take_editor_game(const MapLine& line, TallyStore& store) {
  constexpr char kGameLine[] = "// Game: ";
  constexpr std::size_t kStart = sizeof kGameLine - 1;
  if (line.size <= kStart || std::memcmp(line.text, kGameLine, kStart) != 0) return;
  std::size_t end = line.size;
  while (end > kStart && (line.text[end - 1] == ' ' || line.text[end - 1] == '\t')) --end;
  store.kinds.tb_game.assign(line.text + kStart, end - kStart);
}

}  // namespace

void scan_line(ScanState& state, const MapLine& line, TallyStore& store) {
  const char* text = line.text;
  const std::size_t size = line.size;
  if (state.stream_begins_at + line.offset == 0) take_editor_game(line, store);
  LineKeys keys(line);
  // The rest of a long world value's line is read as a line of its own too,
  // as the classic tool read it.
  if (state.continuing != kNotContinuing) continue_world_value(state, line);
  // The checks look at key lines and at the pieces of a long one.
  if (state.notes_entities && (state.depth == 1 || state.in_long_line || line.continues)) {
    note_line_facts(state, line, keys);
  }
  if (state.draws && state.depth == 2) note_brush_line(state, line);
  std::size_t brace = block_brace(text, size);
  bool closes_entity = false;
  if (brace < size) {
    // A line with any "{" opens; "}" lines are mostly the brace alone.
    if (text[brace] == '{' || (brace + 1 < size && std::memchr(text + brace + 1, '{', size - brace - 1) != nullptr)) {
      state.depth = wrapping_increment(state.depth);
      if (state.notes_entities) note_opening(state, line, brace);
      if (state.draws && state.depth == 2) state.brush_planes.clear();
      return;  // an opening line takes part in nothing else
    }
    closes_entity = state.depth == 1;
    if (state.draws && state.depth == 2) finish_brush(state);
    state.depth = wrapping_decrement(state.depth);  // once per line, however many braces
  }
  if (state.depth == 0) commit_at_top(state, store, closes_entity);
  take_entity_key(state, line, keys);
  if (line.may_match) classify_and_test_keys(state, line, keys);
}

// A line that is a brace alone, as scan_line takes it where no line is
// noted (no checks, no picture) and no long line goes on.
void scan_brace_line(ScanState& state, char brace, TallyStore& store) {
  if (brace == '{') {
    state.depth = wrapping_increment(state.depth);
    return;
  }
  const bool closes_entity = state.depth == 1;
  state.depth = wrapping_decrement(state.depth);
  if (state.depth == 0) commit_at_top(state, store, closes_entity);
}

Done scan_lines(MapStream& stream, ScanState& state, TallyStore& store) {
  if (store.log.keeps_entities) {
    if (!stream.counts_lines) count_map_lines(stream);
    stream.reads_long_lines = true;
    state.stream = &stream;
    state.notes_entities = true;
  }
  state.draws = store.log.draws_outlines;
  MapLine line;
  for (;;) {
    // Inside an entity a line without a brace, a key or a class text does
    // nothing (only a depth of 0 commits), so the stream passes over such
    // lines in a stretch: the faces of a brush, most property lines. The
    // pieces of a long line are all read, for its length.
    // With the picture, every brush's planes are read.
    const bool plain = state.continuing == kNotContinuing && !state.in_long_line && !state.draws;
    if (plain && !state.notes_entities && state.depth != 0) {
      // Brush after brush, each a brace line, its quiet faces and a brace
      // line, the key lines that do nothing, and entity after entity. The
      // walk passes over such lines at the top level too, but only right
      // after the brace that committed the entity: a line there commits
      // again, which changes nothing once nothing is pending (TrenchBroom's
      // "// entity 7" between entities).
      if (walk_lines(stream, [&](char brace) { scan_brace_line(state, brace, store); }, key_line_does_nothing, line)) {
        scan_line(state, line, store);
        continue;
      }
    }
    if (plain && state.depth != 0) skip_quiet_lines(stream);
    if (plain && !state.notes_entities) {
      if (const char brace = take_brace_line(stream)) {
        scan_brace_line(state, brace, store);
        continue;
      }
    }
    if (!read_map_line(stream, line)) break;
    scan_line(state, line, store);
  }
  if (state.notes_entities) {
    store.log.line_feeds = line_feeds_read(stream);
    state.stream = nullptr;
    state.notes_entities = false;
  }
  return map_stream_result(stream);
}

void finish_scan(ScanState& state, TallyStore& store) { add_lines(store.report, state.pending); }

Done scan_map(MapReadFn read, void* context, TallyStore& store, std::size_t block_bytes, MapReading reading,
              const SpawnGrowth& growth) {
  MapStream stream;
  open_map_stream(stream, read, context, kLineFilter, block_bytes, reading);
  ScanState state;
  state.spawn_growth = growth;
  Done scanned = scan_lines(stream, state, store);
  finish_scan(state, store);
  return scanned;
}

}  // namespace tallymap
