/*
 * Builds the log of a map's entities, one by one as they are committed or chunk by chunk as
 * scanned pieces are folded together. An entity's class is looked up before its outlines are
 * filed, since its traits go into the record and also choose the list that the outlines join.
 * Folding appends to what is already there, so chunks have to come in map order, each with the
 * line feeds before it.
 */
#include "tally/entity_log.h"

#include "base/text_hash.h"
#include "rules/entity_classes.h"
#include "tally/recent_classes.h"

namespace tallymap {

namespace {

// The traits of a class, looked up in the class tables once for each of
// a map's few classes.
unsigned logged_traits(EntityLog& log, const std::string& classname) {
  EntityLog::RecentTraits& recent = log.recent_traits[class_name_slot(classname, EntityLog::kRecentTraits)];
  // A slot holds one class: another that falls in it takes its place, at the cost of a new lookup.
  // `set` tells an unused slot from one that holds the empty class name.
  if (!recent.set || !same_class_name(recent.classname, classname)) {
    recent.classname = classname;
    recent.traits = class_traits(classname);
    recent.set = true;
  }
  return recent.traits;
}

}  // namespace

OutlineKind outline_kind(unsigned traits) {
  // The world's bit is tested first, so it wins for a class that carries both.
  if (traits & kWorldBrushClass) return kWorldOutline;
  return (traits & kTriggerClass) != 0 ? kTriggerOutline : kFuncOutline;
}

void shift(TextPosition& at, std::uint64_t lines) {
  if (at.line != 0) at.line += lines;
}
void shift(KeyFact& fact, std::uint64_t lines) {
  shift(fact.at, lines);
  shift(fact.first_at, lines);
}

void merge_chunk(EntityLog& into, EntityLog&& chunk, std::uint64_t lines_before) {
  for (std::vector<EntityRecord>& segment : chunk.entities.segments()) {
    for (EntityRecord& record : segment) {
      shift(record.at, lines_before);
      for (KeyText& name : record.names) shift(name.at, lines_before);
      for (KeyFact& fact : record.facts) shift(fact, lines_before);
    }
  }
  into.entities.append(std::move(chunk.entities));
  into.target_values.insert(into.target_values.end(), chunk.target_values.begin(), chunk.target_values.end());
  // Set, not added to: `lines_before` already covers the map before the chunk.
  into.line_feeds = lines_before + chunk.line_feeds;
  for (int k = 0; k < kOutlineKindCount; ++k) into.outlines[k].append(std::move(chunk.outlines[k]));
}

void add_entity(EntityLog& log, ScannedEntity& entity) {
  // Taken before the test below, so an entity that doesn't close still gives its target values.
  log.target_values.insert(log.target_values.end(), entity.target_values.begin(), entity.target_values.end());
  // Facts stand on key lines, inside an entity: one that closes takes them.
  if (!entity.closes) return;
  EntityRecord& record = log.entities.emplace_back();
  record.at = entity.opened_at;
  record.kind = EntityKind{std::string(entity.class_name()), entity.spawnflags, entity.numbers};
  record.has_classname = entity.has_classname;
  record.traits = logged_traits(log, record.kind.classname);
  record.has_origin = entity.origin_given;
  record.origin = entity.own_origin;
  record.brushes = entity.brushes;
  record.brush_model = entity.brush_model;
  for (int k = kNumberKeyCount; k < kRuleKeyCount; ++k) {
    const auto key = static_cast<EntityKey>(k);
    const EntityKeyKind kind = kEntityKeys[k].kind;
    if (kind != EntityKeyKind::kName && kind != EntityKeyKind::kTarget && kind != EntityKeyKind::kKillTarget) continue;
    if (entity.text(key).empty()) continue;
    const std::string_view value = entity.text(key);
    record.names.push_back({key, std::string(value), entity.text_at[k - kNumberKeyCount], text_hash(value)});
  }
  record.facts = std::move(entity.facts);
  record.model = entity.model;
  record.has_angle = entity.has_angle;
  record.angle = entity.angle;
  record.has_bounds = entity.has_bounds;
  record.bounds = entity.bounds;
  log.outlines[outline_kind(record.traits)].append(entity.outlines);
}

}  // namespace tallymap
