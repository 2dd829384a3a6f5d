// The entities of a map one by one, for the checks and the picture: their
// records in map order, what their target keys name, and their brushes'
// outlines. Kept only when asked for.
#pragma once

#include <cstdint>
#include <vector>

#include "tally/entity_records.h"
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
  // For the picture: every brush's outline seen from above, as the path
  // data of an SVG picture (y up, so negated), by kind. Kept only when
  // asked for, with the entities.
  bool draws_outlines = false;
  PathText outlines[kOutlineKindCount];
};

}  // namespace tallymap
