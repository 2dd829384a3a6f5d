// What the scan notes of each entity for the checks and the picture, when
// the store keeps entities: where it opens, its brushes, its key lines'
// facts, and its record once it closes. The counts never depend on it.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

#include "base/text_hash.h"
#include "rules/entity_classes.h"
#include "scan/line_text.h"
#include "scan/map_scanner.h"
#include "scan/map_scanner_internal.h"

namespace tallymap {
namespace {

// The bytes of a key kept for a fact's message.
constexpr std::size_t kFactKeyBytes = 64;

void add_fact(PendingEntity& pending, KeyFactKind kind, TextPosition at, std::string_view key, std::uint64_t length,
              TextPosition first_at = {}) {
  pending.facts.push_back({kind, at, std::string(key.substr(0, kFactKeyBytes)), length, first_at});
}

// A value read to its closing quote: its emptiness and length.
void finish_value(PendingEntity& pending, TextPosition at, std::string_view key, std::uint64_t length) {
  if (length == 0) add_fact(pending, KeyFactKind::kEmptyValue, at, key, 0);
  if (length > kCompilersValueChars) add_fact(pending, KeyFactKind::kLongValue, at, key, length);
}

}  // namespace

void note_opening(ScanState& state, const MapLine& line, std::size_t brace) {
  if (state.depth == 1) {
    state.pending.opened = true;
    state.pending.opened_at = position_of(*state.stream, line.offset + brace);
  } else if (state.depth == 2) {
    ++state.pending.brushes;
  }
}

void note_line_facts(ScanState& state, const MapLine& line, LineKeys& keys) {
  const char* text = line.text;
  const std::size_t size = line.size;
  PendingEntity& pending = state.pending;
  if (state.in_long_line) {
    // The next piece of a line that the line read cut.
    state.long_line_length += size;
    if (state.in_value) {
      const std::size_t quote = next_quote(text, 0, size);
      KeyFact& value = state.open_value;
      value.length += quote;
      if (quote < size || !line.continues) {
        finish_value(pending, value.at, value.key, value.length);
        state.in_value = false;
      }
    }
    if (!line.continues) {
      add_fact(pending, KeyFactKind::kLongLine, state.long_line_at, "", state.long_line_length);
      state.in_long_line = false;
    }
    return;
  }
  // A brush's line that the line read cuts (a face with a long texture
  // name, Valve 220's axes at many digits) is told as a key line is.
  if (state.depth > 1) {
    if (line.continues) {
      state.in_long_line = true;
      state.long_line_at = position_of(*state.stream, line.offset);
      state.long_line_length = size;
    }
    return;
  }
  // Keys stand in an entity, not in its brushes, each on a line of its own
  // that opens with the key's quote.
  if (state.depth != 1) return;
  const LineKey* line_key = keys.key_line();
  if (line_key == nullptr) return;
  const std::size_t open = line_key->open;
  if (line.continues) {
    state.in_long_line = true;
    state.long_line_at = position_of(*state.stream, line.offset);
    state.long_line_length = size;
  }
  const std::size_t key_end = line_key->key_end;
  const std::string_view key(text + open + 1, key_end - open - 1);
  const TextPosition at = position_of(*state.stream, line.offset + open);
  // A duplicate tells where the key was given last before. It is the
  // first fact of its line, as the fold of a chunked scan puts one found
  // across a cut.
  const std::uint64_t hash = text_hash(key);
  for (auto given = pending.given_keys.rbegin(); given != pending.given_keys.rend(); ++given) {
    if (given->hash == hash) {
      add_fact(pending, KeyFactKind::kDuplicateKey, at, key, 0, given->at);
      break;
    }
  }
  if (key.empty()) add_fact(pending, KeyFactKind::kEmptyKey, at, key, 0);
  if (key.size() > kCompilersKeyChars) add_fact(pending, KeyFactKind::kLongKey, at, key, key.size());
  pending.given_keys.push_back({hash, at});
  // In a chunk, the entity that opened before it may have given the key
  // already: the fold tells, and needs the key's text for that.
  if (!pending.opened && state.chunk != nullptr) {
    pending.keys_of_continued.push_back({KeyFactKind::kDuplicateKey, at, std::string(key.substr(0, kFactKeyBytes)), 0, {}});
  }

  const std::size_t value_quote = line_key->value_quote;
  const std::size_t value_begin = line_key->value_from;
  const std::size_t value_end = next_quote(text, value_begin, size);
  const std::string_view value(text + value_begin, value_end - value_begin);
  if (value_end == size && value_quote < size && line.continues) {
    // The value goes on in the next piece.
    state.in_value = true;
    state.open_value = KeyFact{KeyFactKind::kLongValue, at, std::string(key.substr(0, kFactKeyBytes)), value.size(), {}};
  } else {
    finish_value(pending, at, key, value.size());
  }
  std::uint32_t record_keys = entity_key_candidates(text, open + 1, key_end) & ~kRuleKeyBits;
  for (; record_keys != 0; record_keys &= record_keys - 1) {
    const auto k = static_cast<EntityKey>(__builtin_ctz(record_keys));
    if (key != std::string_view(kEntityKeys[k].text, kEntityKeys[k].length)) continue;
    if (k == kModelKey && !value.empty() && value[0] == '*') {
      // A compiled map gives a brush entity its compiled brushes by number.
      pending.brush_model = true;
      std::int32_t number = -1;
      std::int32_t* const target[] = {&number};
      pending.model = read_numbers(value.data() + 1, value.size() - 1, 0, target, 1) == 1 ? number : -1;
    } else if (k == kAngleKey) {
      std::int32_t* const target[] = {&pending.angle};
      pending.has_angle = read_numbers(value.data(), value.size(), 0, target, 1) == 1;
    }
  }
  // Any key whose name holds "target", but the names themselves, may name
  // an entity: the games' own target keys and a mod's others.
  constexpr std::string_view kTargetText(kEntityKeys[kTargetKey].text, kEntityKeys[kTargetKey].length);
  constexpr std::string_view kNameText(kEntityKeys[kTargetnameKey].text, kEntityKeys[kTargetnameKey].length);
  if (key.find(kTargetText) != std::string_view::npos && key.compare(0, kNameText.size(), kNameText) != 0) {
    pending.target_values.push_back(text_hash(value));
  }
}

void add_compiled_outlines(TallyStore& store, const std::vector<ModelShape>& models) {
  if (models.empty()) return;
  store.log.outlines[kWorldOutline].append(models[0].outlines);
  for (std::vector<EntityRecord>& segment : store.log.entities.segments()) {
    for (EntityRecord& record : segment) {
      // The worldspawn's brushes are model 0; the others name theirs.
      const bool world = record.kind.classname == "worldspawn" && record.model < 0;
      if (!world && (record.model <= 0 || static_cast<std::size_t>(record.model) >= models.size())) continue;
      const ModelShape& model = models[world ? 0 : static_cast<std::size_t>(record.model)];
      if (world) {
        record.has_bounds = true;
        record.bounds = {{model.mins[0], model.mins[1], model.mins[2]}, {model.maxs[0], model.maxs[1], model.maxs[2]}};
        continue;
      }
      store.log.outlines[outline_kind(record.traits)].append(model.outlines);
      record.has_bounds = true;
      record.bounds = {{model.mins[0], model.mins[1], model.mins[2]}, {model.maxs[0], model.maxs[1], model.maxs[2]}};
    }
  }
}

void note_brush_line(ScanState& state, const MapLine& line) {
  std::size_t i = 0;
  while (i < line.size && (line.text[i] == ' ' || line.text[i] == '\t')) ++i;
  if (i >= line.size || line.text[i] != '(' || state.brush_planes.size() >= kMaxBrushPlanes) return;
  Plane plane;
  if (read_brush_plane(line.text + i, line.size - i, plane)) state.brush_planes.push_back(plane);
}

void finish_brush(ScanState& state) {
  BrushShape shape;
  const bool drawn = brush_shape(state.brush_planes.data(), state.brush_planes.size(), shape);
  state.brush_planes.clear();
  if (!drawn) return;
  PendingEntity& pending = state.pending;
  const std::size_t outline = begin_outline(pending.outlines);
  for (const OutlinePoint& point : shape.outline) add_outline_point(pending.outlines, outline, point.x, point.y);
  Bounds box{{static_cast<std::int32_t>(std::lround(shape.mins[0])), static_cast<std::int32_t>(std::lround(shape.mins[1])),
              static_cast<std::int32_t>(std::lround(shape.mins[2]))},
             {static_cast<std::int32_t>(std::lround(shape.maxs[0])), static_cast<std::int32_t>(std::lround(shape.maxs[1])),
              static_cast<std::int32_t>(std::lround(shape.maxs[2]))}};
  if (!pending.has_bounds) {
    pending.bounds = box;
    pending.has_bounds = true;
  } else {
    Bounds& b = pending.bounds;
    b.mins = {std::min(b.mins.x, box.mins.x), std::min(b.mins.y, box.mins.y), std::min(b.mins.z, box.mins.z)};
    b.maxs = {std::max(b.maxs.x, box.maxs.x), std::max(b.maxs.y, box.maxs.y), std::max(b.maxs.z, box.maxs.z)};
  }
}

}  // namespace tallymap
