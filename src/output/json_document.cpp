/*
 * Builds the JSON text piece by piece with small put functions that all end in one BufferedWriter,
 * so a map's record is not gathered whole before it goes out. The document is opened once, gets
 * one object for each map, counted or failed, and is closed with the run's totals; any_map carries
 * the comma and bracket state between those calls. JsonSink drives the sequence: start() chooses
 * the destination and opens the document, take() writes one map, and finish() closes the document
 * and commits the file, if there is one. The put functions return nothing, so a failed write shows
 * in the Done of the closing call.
 */
#include "output/json_document.h"

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "output/text_encoding.h"
#include "rules/game_rules.h"

namespace tallymap {
namespace {

// The report's four columns, the order of the tables' lists; every other
// count list has the nine modes of the rules (rules/play_modes.h). The
// names are the document's since its first schema, which readers match
// on: its "medium" is the rules' normal.
constexpr const char* kReportModeNames[kReportColumnCount] = {"easy", "medium", "hard", "deathmatch"};
// Indexed by category in step with kCategoryRows, so the two must keep the same order, or a table
// would stand under another's name.
constexpr const char* kTableNames[kCategoryCount] = {"monsters", "items", "artifacts", "weapons"};

// Raw bytes, with no quoting: the punctuation and the keys written as literals pass through here
// as they stand. Text that comes from a map or a path must go through put_string instead.
void put(JsonDocument& d, const char* data, std::size_t size) { put_bytes(d.writer, data, size); }
void put(JsonDocument& d, const char* text) { put(d, text, std::strlen(text)); }
void put(JsonDocument& d, const std::string& text) { put(d, text.data(), text.size()); }

// Formats in place in the writer's buffer: room is claimed first, then only the bytes really used
// are counted. The longest int64, -9223372036854775808, takes 20 characters, so 24 are enough.
void put_count(JsonDocument& d, std::int64_t n) {
  char* const start = writer_room(d.writer, 24);
  writer_advance(d.writer, static_cast<std::size_t>(put_number(start, n) - start));
}

// json_string adds the quotes as well as the escapes, so callers put none around the value.
void put_string(JsonDocument& d, const char* text) { put(d, json_string(text, std::strlen(text))); }
void put_string(JsonDocument& d, const std::string& text) { put(d, json_string(text.data(), text.size())); }

// An array on one line of n entries, each put by put_entry(m).
template <typename PutEntry>
void put_array(JsonDocument& d, int n, PutEntry put_entry) {
  put(d, "[");
  for (int m = 0; m < n; ++m) {
    // The separator goes before each entry but the first, so n = 0 gives "[]" and no comma is left
    // hanging.
    if (m > 0) put(d, ", ");
    put_entry(m);
  }
  put(d, "]");
}
template <typename Counts>
void put_counts(JsonDocument& d, const Counts& counts, int n) {
  put_array(d, n, [&](int m) { put_count(d, counts[m]); });
}
void put_point(JsonDocument& d, const Origin& o) {
  const std::int32_t xyz[] = {o.x, o.y, o.z};
  put_counts(d, xyz, 3);
}

// "[x, y, z]" at `out`, straight into the writer's buffer, each number
// by put_one; where it ends.
template <typename Number, typename PutOne>
char* put_triple(char* out, Number x, Number y, Number z, PutOne put_one) {
  // Nothing here checks for space: the caller must have claimed room for three numbers and six
  // bytes of brackets and separators. With 1, -2 and 3 it writes "[1, -2, 3]" and returns the
  // place just past the bracket.
  const Number xyz[] = {x, y, z};
  *out++ = '[';
  for (int k = 0; k < 3; ++k) {
    if (k > 0) out = std::copy_n(", ", 2, out);
    out = put_one(out, xyz[k]);
  }
  *out++ = ']';
  return out;
}

void put_position(JsonDocument& d, const Position& p) {
  // Allows 24 bytes a number and 8 for the punctuation, which needs 6: two brackets and two
  // separators of two bytes.
  char* const start = writer_room(d.writer, 3 * 24 + 8);
  char* const end = put_triple(start, p.x, p.y, p.z, [](char* out, float n) { return put_float(out, n); });
  writer_advance(d.writer, static_cast<std::size_t>(end - start));
}

// With --html: every entity that the picture draws, with its class, its
// origin or else its brushes' bounds, its angle, its line and its modes.
void put_placed(JsonDocument& d, const TallyStore& store) {
  put(d, ",\n      \"placed\": [");
  bool first = true;
  // `first` changes only once a record is really written, so entities that are not drawn leave no
  // stray comma, and a map with nothing to draw ends as "[]".
  store.log.entities.for_each([&](std::size_t, const EntityRecord& record) {
    if (!drawn(record)) return;
    put(d, first ? "\n        {\"class\": " : ",\n        {\"class\": ");
    first = false;
    put_string(d, record.kind.classname);
    // The record has either the key "origin" or the key "bounds", not both; a reader tells a point
    // from a brush entity's box by which one is there.
    if (record.has_origin) {
      put(d, ", \"origin\": ");
      put_position(d, record.origin);
    } else {
      put(d, ", \"bounds\": [");
      put_point(d, record.bounds.mins);
      put(d, ", ");
      put_point(d, record.bounds.maxs);
      put(d, "]");
    }
    put(d, ", \"angle\": ");
    if (record.has_angle) {
      put_count(d, record.angle);
    } else {
      put(d, "null");
    }
    put(d, ", \"line\": ");
    put_count(d, static_cast<std::int64_t>(record.at.line));
    put(d, ", \"modes\": [");
    // Bit m of the mask stands for kPlayModes[m]: a mask of binary 101 lists the names 0 and 2.
    // `any` does for this inner list what `first` does for the outer one.
    const ModeMask placed = kind_view(store.game, record.kind).placed;
    bool any = false;
    for (int m = 0; m < kPlayModeCount; ++m) {
      if ((placed & (1u << m)) == 0) continue;
      put(d, any ? ", " : "");
      put_string(d, kPlayModes[m].name);
      any = true;
    }
    put(d, "]}");
  });
  put(d, first ? "]" : "\n      ]");
}

// With --check: the map's findings, each with its rule, level and place.
void put_findings(JsonDocument& d, const std::vector<Finding>* findings) {
  // A null list means that no check was asked for, and the key is left out altogether; a check
  // that found nothing gives an empty array, so readers can tell the two apart.
  if (findings == nullptr) return;
  put(d, ",\n      \"findings\": [");
  for (std::size_t i = 0; i < findings->size(); ++i) {
    const Finding& finding = (*findings)[i];
    const CheckRuleInfo& rule = kCheckRules[finding.rule];
    put(d, i > 0 ? ",\n        {\"rule\": " : "\n        {\"rule\": ");
    put_string(d, rule.id);
    put(d, ", \"level\": ");
    put_string(d, level_name(rule.level));
    put(d, ", \"line\": ");
    put_count(d, static_cast<std::int64_t>(finding.at.line));
    put(d, ", \"column\": ");
    put_count(d, finding.at.column);
    put(d, ", \"message\": ");
    put_string(d, finding.message);
    put(d, "}");
  }
  put(d, findings->empty() ? "]" : "\n      ]");
}

// Written for counted and failed maps alike, as an empty array when there are no warnings.
void put_warnings(JsonDocument& d, const std::vector<std::string>& warnings) {
  put(d, ",\n      \"warnings\": [");
  for (std::size_t i = 0; i < warnings.size(); ++i) {
    if (i > 0) put(d, ", ");
    put_string(d, warnings[i]);
  }
  put(d, "]");
}

// A list of `n` counts.
template <typename Counts>
void put_modes(JsonDocument& d, const Counts& counts) { put_counts(d, counts, kReportColumnCount); }
void put_game_modes(JsonDocument& d, const ModeCounts& counts) { put_counts(d, counts.counts, kPlayModeCount); }

// A field: what stands before its value (a comma, the line's indent and
// the quoted key), then the value.
void put_field(JsonDocument& d, const char* before, std::int64_t count) {
  // `before` may also close the value that came before, as the "]" ahead of "coop_spawns" does; it
  // is put raw, so its quotes and commas must be right already.
  put(d, before);
  put_count(d, count);
}
void put_field(JsonDocument& d, const char* before, const ModeCounts& counts) {
  put(d, before);
  put_game_modes(d, counts);
}

void put_names(JsonDocument& d, const char* const* names, int n) {
  put_array(d, n, [&](int m) { put_string(d, names[m]); });
}

// The four tables with the report's labels, in report order; `row_counts`
// gives a row's counts by its index among the store's rows.
template <typename RowCounts>
void put_tables(JsonDocument& d, const char* indent, RowCounts row_counts) {
  put(d, "{\n");
  for (int c = 0; c < kCategoryCount; ++c) {
    // A category's rows stand together in the store's row list: with first_row 10, its label 2
    // belongs to row 12. That is why row_counts is given first_row + r and not r.
    const CategoryRows& rows = kCategoryRows[c];
    put(d, indent);
    put(d, "  ");
    put_string(d, kTableNames[c]);
    put(d, ": {");
    for (int r = 0; r < rows.row_count; ++r) {
      if (r > 0) put(d, ", ");
      put_string(d, rows.labels[r]);
      put(d, ": ");
      put_modes(d, row_counts(rows.first_row + r));
    }
    // The last table takes no comma, since JSON allows none before a closing brace.
    put(d, c + 1 < kCategoryCount ? "},\n" : "}\n");
  }
  put(d, indent);
  put(d, "}");
}

template <typename Classes>
void put_classes(JsonDocument& d, const Classes& classes) {
  put(d, "{");
  bool first = true;
  // The entries come out in the container's own iteration order, so the same bytes from run to run
  // depend on that order being fixed.
  for (const auto& entry : classes) {
    if (!first) put(d, ", ");
    first = false;
    put_string(d, entry.first);
    put(d, ": ");
    put_game_modes(d, entry.second);
  }
  put(d, "}");
}

// A figure that may have a fraction (a damage, a ratio): whole, or with
// three decimals.
void put_figure(JsonDocument& d, double value) {
  // The longest text is a 19-digit number with a sign, a point and three decimals, 24 characters,
  // which fits. This rests on the value being finite and within int64's range, which the cast
  // below needs too.
  char text[40];
  // The trip through int64 drops a fraction, so equality means a whole number: 7.0 is written as
  // 7, while 2.5 differs from 2 and is written as 2.500.
  if (value == static_cast<double>(static_cast<std::int64_t>(value))) {
    std::snprintf(text, sizeof text, "%" PRId64, static_cast<std::int64_t>(value));
  } else {
    std::snprintf(text, sizeof text, "%.3f", value);
  }
  put(d, text);
}

// A field of a figure a kind of ammunition.
template <typename Number>
void put_by_ammo(JsonDocument& d, const char* before, const Number (&values)[kAmmoKindCount]) {
  // The array's length is part of the parameter's type, so an array of another size does not
  // compile, and kAmmoKindNames can be indexed alongside it.
  put(d, before);
  put(d, "{");
  for (int k = 0; k < kAmmoKindCount; ++k) {
    if (k > 0) put(d, ", ");
    put_string(d, kAmmoKindNames[k]);
    put(d, ": ");
    put_figure(d, static_cast<double>(values[k]));
  }
  put(d, "}");
}

// The balance of each of the nine modes, a line each.
void put_balance(JsonDocument& d, const char* indent, const ModeBalance (&modes)[kPlayModeCount]) {
  put(d, "[");
  for (int m = 0; m < kPlayModeCount; ++m) {
    // Entries carry no mode name: entry m belongs to the m-th name in the "modes" list at the
    // document's head, so the order must not change here alone.
    const ModeBalance& mode = modes[m];
    put(d, m > 0 ? ",\n" : "\n");
    put(d, indent);
    put_field(d, "  {\"monster_health\": ", mode.monster_health);
    put_by_ammo(d, ", \"ammo\": ", mode.ammo);
    put_by_ammo(d, ", \"damage\": ", mode.damage);
    put_by_ammo(d, ", \"unused_ammo\": ", mode.unused_ammo);
    put_field(d, ", \"health\": ", mode.health);
    put_field(d, ", \"armor\": ", mode.armor);
    put(d, ", \"ratio\": ");
    put_figure(d, mode.ratio);
    put(d, ", \"left_out\": ");
    // left_out is a list of strings of any length, empty when nothing was left out, unlike the
    // fixed sets of figures before it.
    put_array(d, static_cast<int>(mode.left_out.size()), [&](int i) { put_string(d, mode.left_out[static_cast<std::size_t>(i)]); });
    put(d, "}");
  }
  put(d, "\n");
  put(d, indent);
  put(d, "]");
}

// Opens the map's object and leaves it open; the caller adds the remaining keys and closes the
// brace. Setting any_map makes the next map start with a comma and tells close_json_document that
// the list is not empty.
void put_map_head(JsonDocument& d, const JsonMapHead& names) {
  put(d, d.any_map ? ",\n    {\n" : "\n    {\n");
  d.any_map = true;
  put(d, "      \"argument\": ");
  put_string(d, names.argument);
  put(d, ",\n      \"map\": ");
  // An empty path becomes null and not "", so that a reader need not know that empty means none.
  if (names.map.empty()) {
    put(d, "null");  // not found
  } else {
    put_string(d, names.map);
  }
  put(d, ",\n      \"report\": ");
  if (names.report.empty()) {
    put(d, "null");
  } else {
    put_string(d, names.report);
  }
}

}  // namespace

std::string json_string(const char* text, std::size_t size) {
  // Read as unsigned, because with a signed char the bytes from 0x80 up would be negative and
  // would pass the test for control bytes below 0x20.
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  std::string out = "\"";
  for (std::size_t i = 0; i < size;) {
    unsigned char b = bytes[i];
    if (b == '"' || b == '\\') {
      out += '\\';
      out += static_cast<char>(b);
      ++i;
    } else if (b < 0x20 || b == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", b);
      out += escape;
      ++i;
    } else {
      // Moves on by the number of source bytes that were taken, which may be more than one; b
      // alone does not tell how many.
      i += append_as_utf8(bytes, size, i, out);
    }
  }
  return out + "\"";
}

// Must come before any map is written: it binds the writer to its destination and leaves the
// "maps" array open for the records that follow.
void open_json_document(JsonDocument& d, WriteFn write, void* context, const char* version) {
  open_writer(d.writer, write, context);
  d.any_map = false;
  put(d, "{\n  \"tallymap\": ");
  put_string(d, version);
  put(d, ",\n  \"schema\": 3,\n  \"modes\": ");
  // put_names wants a plain array of pointers, so the names are gathered from the mode table
  // first.
  const char* modes[kPlayModeCount];
  for (int m = 0; m < kPlayModeCount; ++m) modes[m] = kPlayModes[m].name;
  put_names(d, modes, kPlayModeCount);
  put(d, ",\n  \"report_modes\": ");
  put_names(d, kReportModeNames, kReportColumnCount);
  put(d, ",\n  \"maps\": [");
}

void write_json_map(JsonDocument& d, const JsonMapHead& names, const TallyStore& store) {
  put_map_head(d, names);
  put(d, ",\n      \"ok\": true,\n      \"error\": null");
  put_warnings(d, names.warnings);
  put_findings(d, names.findings);
  const GameChoice& game = store.game.choice;
  put(d, ",\n      \"game\": {\"name\": ");
  put_string(d, game_rules(game.game).name);
  put(d, ", \"from\": ");
  put_string(d, game_source_name(game.from));
  put(d, ", \"value\": ");
  // Only these three sources come with a value text worth showing; for any other the key stays,
  // with null, so that each counted map has the same keys under "game".
  if (game.from == GameSource::kTbMod || game.from == GameSource::kTbDef || game.from == GameSource::kTbGame) {
    put_string(d, game.value);
  } else {
    put(d, "null");
  }
  put(d, "}");
  // Each value whole: its text, and the rest of it past the line limit.
  put(d, ",\n      \"world\": {");
  for (int i = 0; i < kWorldFieldCount; ++i) {
    const WorldField& field = kWorldFields[i];
    // The field's key is put between quotes with no escaping, so kWorldFields must hold keys that
    // need none; the value comes from the map and is escaped.
    put(d, i > 0 ? ", \"" : "\"");
    put(d, field.key);
    put(d, "\": ");
    put_string(d, store.report.world.*field.text + store.report.world.*field.rest);
  }
  put(d, "},\n      \"tables\": ");
  put_tables(d, "      ", [&](int row) { return store.report.rows[row].counts; });
  put(d, ",\n      \"deathmatch_spawns\": [");
  for_each_spawn_point(store.report, 0, deathmatch_spawn_count(store.report), [&](std::int64_t i, const Origin& origin) {
    // Straight into the buffer, past the string functions: a map's spawn
    // points may be most of the document.
    constexpr std::size_t kPointBytes = 48;  // ", [" and three int32 with ", "
    // The most one point can need is 41 bytes: 2 for the separator, 2 brackets, 4 for the inner
    // separators and 3 times 11 for numbers such as -2147483648.
    char* const start = writer_room(d.writer, kPointBytes);
    char* out = start;
    if (i > 0) out = std::copy_n(", ", 2, out);
    out = put_triple(out, origin.x, origin.y, origin.z, [](char* at, std::int32_t n) { return put_number(at, n); });
    writer_advance(d.writer, static_cast<std::size_t>(out - start));
  });
  put_field(d, "],\n      \"coop_spawns\": ", coop_spawn_count(store.report));
  put_field(d, ",\n      \"secrets\": ", store.game.secrets);
  put_field(d, ",\n      \"kills\": ", store.game.kills);
  put(d, ",\n      \"balance\": ");
  // A map without a balance gets null and, in "balance_none", the text that says why; that second
  // key is absent whenever there is a balance.
  if (store.balance.none != nullptr) {
    put(d, "null,\n      \"balance_none\": ");
    put_string(d, store.balance.none);
  } else {
    put_balance(d, "      ", store.balance.modes);
  }
  put_field(d, ",\n      \"entities\": ", static_cast<std::int64_t>(store.report.entity_count));
  put(d, ",\n      \"classes\": ");
  put_classes(d, store.game.classes);
  if (names.placed) put_placed(d, store);
  put(d, "\n    }");
}

void write_json_failed_map(JsonDocument& d, const JsonMapHead& names, const std::string& error,
                           const std::string& reason) {
  // Shares the head with counted maps, so the names, warnings and findings read the same way.
  // There are no counts at all here: a reader must look at "ok" before it asks for the tables.
  put_map_head(d, names);
  put(d, ",\n      \"ok\": false,\n      \"error\": ");
  put_string(d, error);
  put(d, ",\n      \"reason\": ");
  put_string(d, reason);
  put_warnings(d, names.warnings);
  put_findings(d, names.findings);
  put(d, "\n    }");
}

Done close_json_document(JsonDocument& d, const RunTally& run) {
  // With no map written the array is still on its opening line and is closed as "[]"; otherwise
  // the bracket goes on a line of its own.
  put(d, d.any_map ? "\n  ],\n  \"totals\": {\n    \"maps\": " : "],\n  \"totals\": {\n    \"maps\": ");
  put_count(d, run.maps);
  put_field(d, ",\n    \"failed\": ", run.failed);
  put(d, ",\n    \"tables\": ");
  // The run's rows use the same row numbers as a map's store, which lets put_tables serve both.
  put_tables(d, "    ", [&](int row) { return run.rows[row]; });
  put(d, ",\n    \"classes\": ");
  put_classes(d, run.classes);
  put_field(d, ",\n    \"kills\": ", run.kills);
  put_field(d, ",\n    \"secrets\": ", run.secrets);
  put_field(d, ",\n    \"balance_maps\": ", run.balance.maps);
  put(d, ",\n    \"balance\": ");
  put_balance(d, "    ", run.balance.modes);
  put_field(d, ",\n    \"coop_spawns\": ", run.coop_spawns);
  put_field(d, ",\n    \"deathmatch_spawns\": ", run.deathmatch_spawns);
  put_field(d, ",\n    \"entities\": ", static_cast<std::int64_t>(run.entities));
  put(d, "\n  }\n}\n");
  return flush_writer(d.writer);
}

namespace {

// The calls must come as start(), then take() for each map, then finish(), since each one
// continues the text that the last one left open.
class JsonSink : public Sink {
 public:
  JsonSink(const OutputTarget& target, const char* version, bool checks, bool placed)
      : target_(target), version_(version), checks_(checks), placed_(placed) {}

  // The kinds and the spawn points; with --check the findings; with the
  // picture, the entities it draws.
  Needs needs() const override {
    Needs needs;
    // take() reads the spawn points when the map's turn comes, so they must still be there then;
    // the same holds for the entities when they are drawn.
    needs.kinds = needs.spawn_points_at_turn = true;
    needs.findings = checks_;
    needs.entities = needs.entities_at_turn = placed_;
    return needs;
  }

  Done start(RunFiles& run) override {
    // With no file name the document goes straight to the target's own write function, and there
    // is nothing to commit at the end.
    if (target_.file.empty()) {
      open_json_document(document_, target_.write, target_.context, version_);
      return {};
    }
    // Replaced whole or not at all, as a report is; it may not replace a
    // map of the run, and no report may replace it.
    std::vector<KeptOff> maps;
    for (const FileIdentity& map : run.maps) maps.push_back({map, "is a map of this run"});
    Done opened = open_output_file(target_.file, maps, file_);
    if (!opened) return opened;
    // Registered once the file is open, so that outputs opened later in the run can be kept off
    // it.
    run.outputs.push_back(run_output(file_, "is the data output of this run"));
    // The writer gets the address of file_ as its context, so the sink must stay where it is while
    // the document is open.
    open_json_document(document_, write_output_file, &file_, version_);
    return {};
  }

  Done take(MapInFlight& map, RunFiles&) override {
    // The report's path is given only when the map succeeded and its report was really put in
    // place; otherwise it is empty and becomes null. The findings are lent by address for this
    // call and not copied.
    JsonMapHead head{map.names.argument, map.names.map_path, map.ok() && map.report.placed ? map.names.report_path : "", map.warnings,
                     checks_ ? &map.findings : nullptr, placed_};
    if (map.ok()) {
      write_json_map(document_, head, map.store);
    } else {
      write_json_failed_map(document_, head, map.failure.error_line, failure_reason(map.failure.why));
    }
    return {};
  }

  Done finish(const RunTally& run) override {
    // The document is closed first, which flushes the last bytes; if any write failed, the file is
    // not committed and that failure is returned.
    Done closed = close_json_document(document_, run);
    if (!closed || target_.file.empty()) return closed;
    return commit_output_file(file_);
  }

  std::string shown() const override { return target_.shown; }

 private:
  OutputTarget target_;
  // Only the pointer is kept, and start() reads it, so the text must live at least until then.
  const char* version_;
  bool checks_;
  bool placed_;
  OutputFile file_;
  JsonDocument document_;
};

}  // namespace

std::unique_ptr<Sink> make_json_sink(const OutputTarget& target, const char* version, bool checks, bool placed) {
  return std::make_unique<JsonSink>(target, version, checks, placed);
}

}  // namespace tallymap
