#include "scan/map_scanner.h"

#include <cstring>

#include "scan/class_tables.h"
#include "scan/line_matcher.h"

namespace tallymap {
namespace {

bool is_scanf_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A line takes part in the brace rules only when its first character other
// than space and TAB is a brace. Brush faces of fence and trigger textures
// ("{trigger") and TrenchBroom's "_tb_linked_group_id" "{…}" values carry
// braces elsewhere in the line, and must not open a block.
bool is_block_line(const char* text, std::size_t size) {
  std::size_t i = 0;
  while (i < size && (text[i] == ' ' || text[i] == '\t')) ++i;
  return i < size && (text[i] == '{' || text[i] == '}');
}

void count_row(TallyRow* table, int row, std::int32_t spawnflags) {
  for (int mode = 0; mode < kPlayModeCount; ++mode) {
    if ((spawnflags & kPlayModeBits[mode]) == 0) {
      table[row].counts[mode] = bump(table[row].counts[mode]);
    }
  }
}

}  // namespace

int read_numbers(const char* text, std::size_t size, std::size_t position,
                 std::int32_t* const targets[], int count) {
  if (position == 0 || size < position) return 0;
  std::size_t i = position - 1;
  int stored = 0;
  for (; stored < count; ++stored) {
    while (i < size && is_scanf_space(text[i])) ++i;
    bool negative = false;
    if (i < size && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i == size || text[i] < '0' || text[i] > '9') break;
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

void extract_value(const char* text, std::size_t size, char* destination) {
  const char* tab = static_cast<const char*>(std::memchr(text, '\t', size));
  std::size_t start = size;  // an empty value unless a separator is found
  if (tab != nullptr) {
    start = static_cast<std::size_t>(tab - text) + 2;
  } else {
    // Today's editors (TrenchBroom, J.A.C.K.) separate key and value with a
    // space; the classic editor wrote a TAB. Without a TAB, the character
    // after the key's closing quote, the line's second '"', is the separator.
    const char* first = static_cast<const char*>(std::memchr(text, '"', size));
    if (first != nullptr) {
      std::size_t after = static_cast<std::size_t>(first - text) + 1;
      const char* second = static_cast<const char*>(std::memchr(text + after, '"', size - after));
      if (second != nullptr) start = static_cast<std::size_t>(second - text) + 3;
    }
  }
  std::size_t length = 0;
  while (start + length < size && text[start + length] != '"' && text[start + length] != '\n') {
    ++length;
  }
  if (start >= size) length = 0;
  if (length > kWorldValueBytes - 1) length = kWorldValueBytes - 1;
  if (length > 0) std::memcpy(destination, text + start, length);
  destination[length] = '\0';
}

void commit_entity(PendingEntity& pending, const WorldInfo& world, TallyStore& store) {
  const std::int32_t flags = pending.spawnflags;
  for (int c = 0; c < kCategoryCount; ++c) {
    int row = pending.rows[c];
    if (row < 0) continue;
    if (c == kItem) row = apply_item_variants(row, flags);
    count_row(tally_table(store, static_cast<Category>(c)).rows, row, flags);
    pending.rows[c] = -1;
  }
  if (pending.deathmatch) {
    std::int32_t index = store.last_deathmatch_index;
    if (index >= 0) {
      auto slot = static_cast<std::size_t>(index);
      if (slot >= store.deathmatch.size()) store.deathmatch.resize(slot + 1);
      store.deathmatch[slot].origin = pending.origin;
    }
    pending.deathmatch = false;
  }
  pending.coop = false;
  if (pending.worldspawn) {
    store.world = world;  // all four values, each replacing the old text whole
    pending.worldspawn = false;
  }
  pending.spawnflags = 0;
}

namespace {

// Classification and the key tests, for a line that may hold their texts.
// Kept out of line: most lines of a map are brush faces that never get here.
[[gnu::noinline]] void scan_texts(ScanState& state, const MapLine& line, TallyStore& store) {
  const char* text = line.text;
  const std::size_t size = line.size;
  PendingEntity& pending = state.pending;
  LineMatch match;
  match_line_pairs(line, match);

  // Classification stays closed while a row is pending, so the first line
  // of an entity that names a class decides it. Categories in order.
  bool pending_row = false;
  for (int row : pending.rows) pending_row = pending_row || row >= 0;
  if (!pending_row) {
    for (int c = 0; c < kCategoryCount; ++c) {
      int row = matched_row(match, static_cast<Category>(c));
      if (row >= 0) {
        pending.rows[c] = row;
        break;
      }
    }
  }
  if (match.keys == 0) return;
  switch (kKeyTests[__builtin_ctz(match.keys)].action) {
    case kReadOrigin: {
      std::int32_t* const xyz[] = {&pending.origin.x, &pending.origin.y, &pending.origin.z};
      read_numbers(text, size, kOriginValuePosition, xyz, 3);
      break;
    }
    case kReadSpawnflags: {
      std::int32_t* const flags[] = {&pending.spawnflags};
      read_numbers(text, size, kSpawnflagsValuePosition, flags, 1);
      break;
    }
    case kTakeWad: extract_value(text, size, state.world.wad); break;
    case kTakeMessage: extract_value(text, size, state.world.message); break;
    case kTakeWorldtype: extract_value(text, size, state.world.worldtype); break;
    case kTakeSounds: extract_value(text, size, state.world.sounds); break;
    case kDeathmatchSpawn:
      pending.deathmatch = true;
      store.last_deathmatch_index = bump(store.last_deathmatch_index);
      break;
    case kCoopSpawn:
      pending.coop = true;
      store.last_coop_index = bump(store.last_coop_index);
      break;
    case kSecretArea: store.secret_count = bump(store.secret_count); break;
    case kWorldspawn: pending.worldspawn = true; break;
    case kKeyActionCount: break;
  }
}

}  // namespace

void scan_line(ScanState& state, const MapLine& line, TallyStore& store) {
  const char* text = line.text;
  const std::size_t size = line.size;
  if (is_block_line(text, size)) {
    if (text[0] == '{' || std::memchr(text, '{', size) != nullptr) {
      state.depth = bump(state.depth);
      return;  // an opening line takes part in nothing else
    }
    state.depth = drop(state.depth);  // once per line, however many braces
  }
  if (state.depth == 0) commit_entity(state.pending, state.world, store);
  if (line.may_match) scan_texts(state, line, store);
}

void scan_map(MapStream& stream, TallyStore& store) {
  set_line_filter(stream, line_filter_pairs());
  ScanState state;
  MapLine line;
  while (read_map_line(stream, line)) scan_line(state, line, store);
}

}  // namespace tallymap
