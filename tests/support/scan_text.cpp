/*
 * Feeds map text from memory to the scanner or to the line reader, and writes what a TallyStore
 * holds as plain text, so that a test can compare two results as strings. scan_text fills a store,
 * and describe and describe_rules_data print different parts of it: the report's counts in one,
 * the entity kinds and the entity log in the other. random_map_bytes makes repeatable input from a
 * seed, and PaddedLine holds a single line with zero bytes after it.
 */
#include "support/scan_text.h"

#include <iomanip>
#include <random>
#include <sstream>

#include "read/map_stream_internal.h"
#include "tally/tally_store.h"
#include "scan/line_matcher.h"
#include "scan/map_scanner.h"
#include "tally/tally_store_internal.h"

namespace tallymap::testing {

// The game is chosen from what the scan left in the store, so the scan has to be complete before
// count_for_game runs. `source` only points into `text`, which is enough because the store is
// filled before the function returns.
TallyStore scan_text(const std::string& text, std::size_t block_bytes, MapReading reading) {
  TallyStore store;
  MemorySource source{text.data(), text.size()};
  // A source in memory has no read error unless it is asked for one.
  (void)scan_map(read_memory_source, &source, store, block_bytes, reading);
  // Then the map's game, as the tool counts it.
  count_for_game(store, choose_game(store, std::nullopt));
  return store;
}

// Returns the lines read until read_map_line gives false. The result does not say whether the
// input ended or a read failed; a test with `fail_at` compares the lines themselves.
std::vector<std::string> read_lines(const std::string& bytes, std::size_t block_bytes,
                                    std::size_t fail_at, MapReading reading) {
  MemorySource source{bytes.data(), bytes.size()};
  // Set before the stream is opened, so that it already holds for the first read.
  source.fail_at = fail_at;
  MapStream stream;
  open_map_stream(stream, read_memory_source, &source, kLineFilter, block_bytes, reading);
  std::vector<std::string> lines;
  MapLine line;
  while (read_map_line(stream, line)) lines.emplace_back(line.text, line.size);
  return lines;
}

// The same seed and size give the same bytes everywhere, because the standard fixes mt19937's
// sequence and the plain remainder avoids its distributions, which differ between libraries.
// `size` must not be 0, as it is a divisor. The result is 900 bytes longer than `size`.
std::string random_map_bytes(unsigned seed, std::size_t size) {
  std::mt19937 random(seed);
  // Three of the 32 characters are line feeds, so lines are short, about ten bytes on average. The
  // terminating NUL is left out of the draw by the - 1 below.
  const char alphabet[] = "ab_rx{}\n\n\n\r\x1a\t \"mnogiwsdtzycevfuh";
  std::string bytes(size, ' ');
  for (char& c : bytes) c = alphabet[random() % (sizeof alphabet - 1)];
  for (int i = 0; i < 20; ++i) bytes[random() % size] = '\0';
  // The position is below the original size, so it stays inside the string as it grows. A later
  // run may land within an earlier one and make it longer than 300.
  for (int i = 0; i < 3; ++i) bytes.insert(random() % size, std::string(300, 'a'));
  return bytes;
}

std::string describe(const TallyStore& store) {
  std::ostringstream out;
  for (int c = 0; c < kCategoryCount; ++c) {
    ConstTallyTable table = tally_table(store.report, static_cast<Category>(c));
    for (int r = 0; r < table.row_count; ++r) {
      const TallyRow& row = table.rows[r];
      // The OR is 0 only when all four counts are 0, whereas a sum could wrap round to 0.
      if ((row.counts[0] | row.counts[1] | row.counts[2] | row.counts[3]) == 0) continue;
      // Right-aligned, as the report shows them.
      out << std::setw(kLabelChars) << table.labels[r] << ':' << row.counts[0] << ',' << row.counts[1] << ','
          << row.counts[2] << ',' << row.counts[3] << '\n';
    }
  }
  out << "dm " << store.report.last_deathmatch_index << ':';
  // The index is inclusive: 2 prints three origins, and a negative one prints none. The cap keeps
  // a huge index from flooding the output, while the line's start still shows the index in full.
  for (std::int32_t i = 0; i <= store.report.last_deathmatch_index && i < 1000; ++i) {
    Origin o = deathmatch_origin(store.report, i);
    out << " (" << o.x << ' ' << o.y << ' ' << o.z << ')';
  }
  // The coop count as the classic tool's last index: the count less one.
  out << "\ncoop " << wrapping_decrement(store.report.coop_count) << " secrets " << store.report.secret_count << '\n'
      << "message[" << store.report.world.message << "] wad[" << store.report.world.wad << "] worldtype["
      << store.report.world.worldtype << "] sounds[" << store.report.world.sounds << "]\n";
  // `rest` is a pointer to a member of the world, so a field added to kWorldFields is printed here
  // with no change to this loop.
  for (const WorldField& field : kWorldFields) {
    if (!(store.report.world.*field.rest).empty()) out << field.key << " rest[" << store.report.world.*field.rest << "]\n";
  }
  return out.str();
}

namespace {

// Gives classname/spawnflags and then the keys that are present. Only keys below kNumberKeyCount
// have a value printed; later ones show just their name. The loop index serves as EntityKey and as
// index into both kEntityKeys and `values`, so their orders must agree.
std::string kind_text(const EntityKind& kind) {
  std::ostringstream out;
  out << kind.classname << '/' << kind.spawnflags;
  for (int k = 0; k < kRuleKeyCount; ++k) {
    if (!kind.numbers.has(static_cast<EntityKey>(k))) continue;
    out << '/' << kEntityKeys[k].text;
    if (k < kNumberKeyCount) out << '=' << kind.numbers.values[k];
  }
  return out.str();
}

}  // namespace

// Nothing is sorted here: the text follows each container's own order, so a difference in order
// shows up as a difference in text.
std::string describe_rules_data(const TallyStore& store) {
  std::ostringstream out;
  out << "kinds";
  for (const auto& [kind, count] : store.kinds.kinds) out << ' ' << kind_text(kind) << 'x' << count;
  out << "\ntargeters";
  for (const auto& [name, kinds] : store.kinds.targeters) {
    out << ' ' << name << ':';
    for (const EntityKind& kind : kinds) out << kind_text(kind) << ',';
  }
  // The named monsters in order: the fold keeps the map's order.
  out << "\nnamed";
  for (const NamedMonster& monster : store.kinds.named) {
    out << ' ' << kind_text(monster.kind) << ':';
    for (const std::string& name : monster.names) out << name << ',';
  }
  out << "\nrow kinds";
  for (const auto& [row_kind, count] : store.report.row_kinds) out << ' ' << row_kind.row << ':' << kind_text(row_kind.kind) << 'x' << count;
  out << "\ngame keys " << store.kinds.game_keys_seen << " [" << store.kinds.tb_mod << "] [" << store.kinds.tb_def << "] [" << store.kinds.tb_game
      << "]\nclasses";
  for (const auto& [classname, count] : store.kinds.classes.counts) out << ' ' << classname << 'x' << count;
  out << " others " << store.kinds.classes.others << '\n';
  // The entities one by one, where the store keeps them, with every place
  // a check may name.
  auto at = [](const TextPosition& p) { return std::to_string(p.line) + ":" + std::to_string(p.column); };
  if (store.log.keeps_entities) {
    out << "lines " << store.log.line_feeds << "\n";
    store.log.entities.for_each([&](std::size_t, const EntityRecord& record) {
      out << at(record.at) << ' ' << kind_text(record.kind) << (record.has_classname ? "" : " (no class)")
          << " traits " << record.traits << " brushes " << record.brushes << (record.brush_model ? "+model" : "");
      // Optional parts are printed only when their flag is set, so a missing origin does not look
      // like one at 0,0,0. For the model a negative number means none, and 0 is printed.
      if (record.has_origin) out << " at " << record.origin.x << ',' << record.origin.y << ',' << record.origin.z;
      for (const KeyText& name : record.names) out << ' ' << kEntityKeys[name.key].text << '=' << name.value << '@' << at(name.at);
      if (record.model >= 0) out << " model " << record.model;
      if (record.has_angle) out << " angle " << record.angle;
      if (record.has_bounds) {
        const Bounds& b = record.bounds;
        out << " bounds " << b.mins.x << ',' << b.mins.y << ',' << b.mins.z << ' ' << b.maxs.x << ',' << b.maxs.y << ','
            << b.maxs.z;
      }
      for (const KeyFact& fact : record.facts) {
        out << " fact" << static_cast<int>(fact.kind) << '@' << at(fact.at) << '[' << fact.key << "]" << fact.length
            << '/' << at(fact.first_at);
      }
      out << '\n';
    });
    out << "target values";
    for (std::uint64_t hash : store.log.target_values) out << ' ' << hash;
    out << '\n';
    for (const OutlineList& outlines : store.log.outlines) {
      out << "outline";
      for (std::int32_t n : outlines.joined()) out << ' ' << n;
      out << '\n';
    }
  }
  return out.str();
}

// Copies the line, so the caller's string need not outlive this object. `length` keeps the text's
// own size, because `bytes` is kScanPadding longer after the resize: a line of 10 bytes has length
// 10 and 10 + kScanPadding bytes.
PaddedLine::PaddedLine(const std::string& line)
    : bytes(line.begin(), line.end()), length(line.size()) {
  bytes.resize(line.size() + kScanPadding, '\0');
}

}  // namespace tallymap::testing
