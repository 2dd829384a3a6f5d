// The entities of a map one by one, for the checks and the picture: their
// records in map order, what their target keys name, and their brushes'
// outlines. Kept only when asked for.
#pragma once

#include <cstdint>
#include <vector>

#include "tally/entity_records.h"
#include "tally/scanned_entity.h"
#include "tally/segmented_list.h"

namespace tallymap {

struct EntityLog {
  // The records, and the values of the keys whose name holds "target"
  // (but the names), which may name an entity, as hashes.
  bool keeps_entities = false;
  SegmentedList<EntityRecord> entities;
  std::vector<std::uint64_t> target_values;
  // The line feeds of the map's text, once it is scanned with entities.
  std::uint64_t line_feeds = 0;
  // For the picture: every brush's outline seen from above, by kind. Kept
  // only when asked for, with the entities.
  bool draws_outlines = false;
  OutlineList outlines[kOutlineKindCount];
  // The traits of the classes logged lately, a class a slot, so that a
  // map's few classes are looked up in the class tables once.
  struct RecentTraits {
    std::string classname;
    unsigned traits = 0;
    bool set = false;
  };
  static constexpr std::size_t kRecentTraits = 64;
  RecentTraits recent_traits[kRecentTraits];

  // Every field: a fold that misses one differs from one thread's scan.
  bool operator==(const EntityLog& o) const {
    for (int k = 0; k < kOutlineKindCount; ++k) {
      if (!(outlines[k] == o.outlines[k])) return false;
    }
    return keeps_entities == o.keeps_entities && entities == o.entities && target_values == o.target_values &&
           line_feeds == o.line_feeds && draws_outlines == o.draws_outlines;
  }
};

// Whose outline a brush of an entity of these class traits draws: the
// world's, with the groups that the compilers fold into it, a trigger's or
// another brush entity's.
OutlineKind outline_kind(unsigned traits);

// Positions in a chunk count its lines from its start; in the map, after
// the `lines` line feeds before it.
void shift(TextPosition& at, std::uint64_t lines);
void shift(KeyFact& fact, std::uint64_t lines);

// Puts the entities of a chunk, scanned on its own, after those of the map
// before it, its positions shifted past the `lines_before` line feeds.
void merge_chunk(EntityLog& into, EntityLog&& chunk, std::uint64_t lines_before);

// Logs an entity's target values, and its record and outlines when it
// closes: its facts and outlines are taken, not copied.
void add_entity(EntityLog& log, ScannedEntity& entity);

}  // namespace tallymap
