// One entity as the scan hands it to the tallies, at its commit: what its
// lines gave, each kind of fact written once here. The scan fills it line
// by line (scan/map_scanner.cpp); each tally takes what it counts from it
// (add_entity). A fact that a new output needs of an entity is a field
// here, filled by the scan and taken by one tally.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/outline_numbers.h"
#include "base/text_position.h"
#include "rules/entity_keys.h"
#include "tally/entity_records.h"
#include "tally/report_rows.h"

namespace tallymap {

struct ScannedEntity {
  // The classic tool's facts. The row of each category that the entity's
  // lines named (at most one; an item's by its variant once committed),
  // its deathmatch, coop and secret lines since the last commit, which the
  // classic tool counted at the line, its worldspawn mark, its spawnflags,
  // and the origin, which is never reset: 0 0 0 until the first "origin"
  // line, then each entity's carried to the next that gives none.
  int rows[kCategoryCount] = {-1, -1, -1, -1};
  bool deathmatch = false;
  std::uint32_t deathmatch_lines = 0;
  std::uint32_t coop_lines = 0;
  std::uint32_t secret_lines = 0;
  bool worldspawn = false;
  std::int32_t spawnflags = 0;
  Origin origin;
  // A block at the top level closed with this commit: an entity of the map.
  bool closes = false;

  // The value of the entity's last "classname" key, and the last value of
  // each key that a game's rules read (rules/entity_keys.h): the numbers,
  // and the texts of the other keys.
  bool has_classname = false;
  std::size_t classname_size = 0;
  char classname[kWorldValueBytes] = {};
  EntityNumbers numbers;
  unsigned texts_given = 0;  // a bit for each key, at its EntityKey
  std::size_t text_sizes[kRuleKeyCount - kNumberKeyCount] = {};
  char texts[kRuleKeyCount - kNumberKeyCount][kWorldValueBytes] = {};

  // For the entity log (the checks and the picture), when the run keeps
  // it. Its own origin, as the engines read its last origin line; where it
  // opened (none when it opened before the chunk that scans it); its
  // brushes; where each text key stood; the facts of its key lines; the
  // values of its keys whose name holds "target", as hashes; a compiled
  // map's "model" "*N"; its angle; and its brushes' outlines and bounds.
  bool origin_given = false;
  Position own_origin;
  bool opened = false;
  TextPosition opened_at;
  std::uint32_t brushes = 0;
  bool brush_model = false;
  TextPosition text_at[kRuleKeyCount - kNumberKeyCount] = {};
  std::vector<KeyFact> facts;
  std::vector<std::uint64_t> target_values;
  std::int32_t model = -1;
  bool has_angle = false;
  std::int32_t angle = 0;
  OutlineNumbers outlines;
  bool has_bounds = false;
  Bounds bounds;

  bool has_text(EntityKey key) const { return (texts_given >> key) & 1u; }
  std::string_view text(EntityKey key) const {
    return has_text(key) ? std::string_view(texts[key - kNumberKeyCount], text_sizes[key - kNumberKeyCount])
                         : std::string_view();
  }
  std::string_view class_name() const {
    return std::string_view(classname, has_classname ? classname_size : 0);
  }
};

}  // namespace tallymap
