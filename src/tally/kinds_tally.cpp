/*
 * Counts a map's closed entities by class and, when asked, by kind, and gathers which kinds target
 * each name. An entity passes the class count first, and its kind's entry then serves as the key
 * for the targets and named monsters. Small tables of pointers into the maps spare repeated
 * lookups, so an entry must not be erased while one still points at it. Chunks have to merge in
 * map order, because a later worldspawn's keys replace the earlier ones.
 */
#include "tally/kinds_tally.h"

#include "rules/game_rules.h"
#include "tally/recent_classes.h"

namespace tallymap {


// Keeps the first kMaxClassNames names in byte order and adds the counts of the rest to `others`.
// A dropped name can't come back, as the last name kept only moves earlier once the table is full,
// so the result doesn't depend on the order in which classes arrive. With room for two, the
// classes a, c, b leave a and b, and c's count goes to `others`.
void tally_class(ClassTally& tally, std::string_view classname, std::int64_t count) {
  // A map's entities are of a few classes, which come again and again.
  ClassTally::Entry** const set = tally.recent[class_name_slot(classname, ClassTally::kRecentSets)];
  if (set[0] != nullptr && same_class_name(set[0]->first, classname)) {
    set[0]->second += count;
    return;
  }
  // The class used last stands first, so a hit here swaps the two and the next new class pushes
  // out the older.
  if (set[1] != nullptr && same_class_name(set[1]->first, classname)) {
    set[1]->second += count;
    std::swap(set[0], set[1]);
    return;
  }
  auto entry = tally.counts.find(classname);
  if (entry == tally.counts.end()) {
    if (tally.counts.size() >= kMaxClassNames) {
      // Full: the class or the last kept, whichever comes later in byte
      // order, is counted apart.
      auto latest = std::prev(tally.counts.end());
      if (classname > std::string_view(latest->first)) {
        tally.others += count;
        return;
      }
      tally.others += latest->second;
      // Erasing the entry would leave these pointers dangling, so they are cleared first.
      for (auto& recent : tally.recent) {
        for (ClassTally::Entry*& kept : recent) {
          if (kept == &*latest) kept = nullptr;
        }
      }
      tally.counts.erase(latest);
    }
    entry = tally.counts.emplace(std::string(classname), 0).first;
  }
  entry->second += count;
  set[1] = set[0];
  set[0] = &*entry;
}

void merge_chunk(KindsTally& into, KindsTally&& chunk) {
  for (const auto& [classname, count] : chunk.classes.counts) tally_class(into.classes, classname, count);
  into.classes.others += chunk.classes.others;
  // A chunk's worldspawn replaces both values even with empty ones, as a later worldspawn does
  // within one scan.
  if (chunk.game_keys_seen) {
    into.game_keys_seen = true;
    into.tb_mod = std::move(chunk.tb_mod);
    into.tb_def = std::move(chunk.tb_def);
  }
  if (!chunk.tb_game.empty()) into.tb_game = std::move(chunk.tb_game);
  for (const auto& [kind, count] : chunk.kinds) into.kinds[kind] += count;
  for (auto& [name, kinds] : chunk.targeters) into.targeters[name].insert(kinds.begin(), kinds.end());
  for (NamedMonster& monster : chunk.named) into.named.push_back(std::move(monster));
}

void add_entity(KindsTally& kinds, const ScannedEntity& entity) {
  if (!entity.closes || !entity.has_classname) return;
  const std::string_view classname = entity.class_name();
  tally_class(kinds.classes, classname);
  // The worldspawn's own keys tell the map's game.
  if (classname == "worldspawn") {
    kinds.game_keys_seen = true;
    kinds.tb_mod = std::string(entity.text(kTbModKey));
    kinds.tb_def = std::string(entity.text(kTbDefKey));
  }
  if (!kinds.keeps_kinds) return;
  // Its kind, the names its target keys give, and its own names where its
  // kill depends on what targets it.
  KindCounts::value_type*& recent =
      kinds.recent[(class_name_slot(classname, KindsTally::kRecentKinds) + static_cast<std::uint32_t>(entity.spawnflags) * 13u) %
                   KindsTally::kRecentKinds];
  // Different kinds can share a slot, so flags, numbers and class must all match before its count
  // is used.
  if (recent == nullptr || recent->first.spawnflags != entity.spawnflags || !(recent->first.numbers == entity.numbers) ||
      !same_class_name(recent->first.classname, classname)) {
    const EntityKindView view{classname, entity.spawnflags, entity.numbers};
    auto found = kinds.kinds.find(view);
    if (found == kinds.kinds.end()) {
      found = kinds.kinds.emplace(EntityKind{std::string(classname), entity.spawnflags, entity.numbers}, 0).first;
    }
    recent = &*found;
  }
  ++recent->second;
  const EntityKind& kind = recent->first;
  for (int k = kNumberKeyCount; k < kRuleKeyCount; ++k) {
    const auto key = static_cast<EntityKey>(k);
    if (kEntityKeys[k].kind != EntityKeyKind::kTarget || entity.text(key).empty()) continue;
    auto named = kinds.targeters.find(entity.text(key));
    if (named == kinds.targeters.end()) {
      named = kinds.targeters.emplace(std::string(entity.text(key)), std::set<EntityKind>{}).first;
    }
    // A set, so a hundred entities of one kind that target the same name leave one entry.
    if (named->second.count(kind) == 0) named->second.insert(kind);
  }
  // Such an entity is listed even when it gives no name, with `names` left empty.
  if (needs_names(classname, entity.spawnflags)) {
    NamedMonster monster{kind, {}};
    for (int k = kNumberKeyCount; k < kRuleKeyCount; ++k) {
      const auto key = static_cast<EntityKey>(k);
      if (kEntityKeys[k].kind == EntityKeyKind::kName && !entity.text(key).empty()) monster.names.emplace_back(entity.text(key));
    }
    kinds.named.push_back(std::move(monster));
  }
}

}  // namespace tallymap
