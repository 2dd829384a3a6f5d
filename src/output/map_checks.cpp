/*
 * Looks through one map's tallied entities for likely mistakes and returns them as findings in
 * order of position. check_map first works out the modes in which each entity is placed, then runs
 * the checks of Checker, which share that list, the kill total and the list of findings. The name
 * check fills the kill total that the skill check reads, so it has to run first. Each finding
 * passes through add(), which drops those whose rule is not switched on. The store is only read,
 * and finding_line turns a finding into a line of text.
 */
#include "output/map_checks.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "base/text_hash.h"
#include "rules/entity_classes.h"
#include "rules/game_rules.h"

namespace tallymap {
namespace {

// A mode mask has bit m set for mode number m; these two are tested against the masks in
// Checker::placed.
constexpr ModeMask kSinglePlayerModes = 1u << kEasy | 1u << kNormal | 1u << kHard | 1u << kNightmare;
constexpr ModeMask kCoopModes = 1u << kCoopEasy | 1u << kCoopNormal | 1u << kCoopHard | 1u << kCoopNightmare;

// The limits that long-value tells of (scan/entity_facts.cpp).
constexpr int kCompilersKeyChars = 30;
// These two numbers only fill in the messages of key_facts(); changing them here does not change
// which keys and values are reported.
constexpr int kCompilersValueChars = 1022;

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Gives messages a subject even when the classname is missing or empty, so they read "an entity
// targets ..." and not with a gap.
std::string class_of(const EntityRecord& record) {
  return record.has_classname && !record.kind.classname.empty() ? record.kind.classname : "an entity";
}

// `keys` is a set with one bit for each EntityKey, such as a game's name_keys or target_keys.
bool in(unsigned keys, EntityKey key) { return (keys >> key) & 1u; }

// Holds references to the store and the options, so it must not outlive the call that made it.
// placed[i] belongs to store.entities[i], and the checks rely on both having the same length.
struct Checker {
  const TallyStore& store;
  const CheckOptions& options;
  const GameRules& game;
  std::vector<Finding> findings;
  std::vector<ModeMask> placed;  // of each record
  ModeCounts kills;              // the kill total, as names() counts it

  void add(CheckRule rule, TextPosition at, std::string message) {
    // The checks themselves run whatever rules are chosen, which matters for names(): it must add
    // up the kill total even if its own findings are switched off.
    if ((options.rules >> rule) & 1u) findings.push_back({rule, at, std::move(message)});
  }
  // Where a finding of the whole map stands: its worldspawn, else its
  // first entity, else its first line.
  TextPosition map_position() const {
    for (const EntityRecord& record : store.entities) {
      if (record.kind.classname == "worldspawn") return record.at;
    }
    return store.entities.empty() ? TextPosition{1, 1} : store.entities.front().at;
  }

  void starts();
  void modes_and_flags();
  void skills();
  void names();
  void shapes();
  void key_facts(const EntityRecord* record, const KeyFact& fact);
  void stacked();
};

void Checker::starts() {
  bool monsters = false, changelevel = false, start = false;
  std::int64_t coop = 0, deathmatch = 0;
  const EntityRecord* first_coop = nullptr;
  const EntityRecord* first_deathmatch = nullptr;
  for (std::size_t i = 0; i < store.entities.size(); ++i) {
    const EntityRecord& record = store.entities[i];
    const std::string& classname = record.kind.classname;
    // An entity that spawns in no mode neither asks for a start nor counts as one.
    if (placed[i] == 0) continue;
    monsters = monsters || is_monster_class(classname);
    changelevel = changelevel || classname == "trigger_changelevel";
    // Monsters and exits count in any mode, but a start only if it spawns in at least one
    // single-player mode: a start placed in deathmatch alone does not satisfy the rule.
    start = start || (classname == "info_player_start" && (placed[i] & kSinglePlayerModes) != 0);
    // One coop mode is enough to be counted, and the count is over the whole map: two starts for
    // easy and two for hard make 4, though no single mode has more than two.
    if (classname == "info_player_coop" && (placed[i] & kCoopModes) != 0) {
      ++coop;
      if (first_coop == nullptr) first_coop = &record;
    }
    if (classname == "info_player_deathmatch" && (placed[i] & (1u << kDeathmatch)) != 0) {
      ++deathmatch;
      if (first_deathmatch == nullptr) first_deathmatch = &record;
    }
  }
  if ((monsters || changelevel) && !start) {
    add(kNoStart, map_position(),
        std::string("the map has ") + (monsters ? "monsters" : "a trigger_changelevel") +
            " but no info_player_start that spawns in single player");
  }
  // None at all is not reported, since such a map may not be meant for coop; the rule is for maps
  // that have some but fewer than min_coop. The deathmatch rule below works alike.
  if (coop > 0 && coop < options.min_coop) {
    add(kFewCoopStarts, first_coop->at,
        "the map has " + std::to_string(coop) + " info_player_coop, fewer than " + std::to_string(options.min_coop));
  }
  if (deathmatch > 0 && deathmatch < options.min_deathmatch) {
    add(kFewDeathmatchStarts, first_deathmatch->at,
        "the map has " + std::to_string(deathmatch) + " info_player_deathmatch, fewer than " +
            std::to_string(options.min_deathmatch));
  }
}

void Checker::modes_and_flags() {
  for (std::size_t i = 0; i < store.entities.size(); ++i) {
    const EntityRecord& record = store.entities[i];
    // The number is shown as the map gives it, because both findings that use it come from those
    // bits. One entity can get several findings here.
    const std::string flags = "(spawnflags " + std::to_string(record.kind.spawnflags) + ")";
    if (!record.has_classname) add(kNoClassname, record.at, "an entity with no classname");
    if (placed[i] == 0) add(kInNoMode, record.at, class_of(record) + " spawns in no mode " + flags);
    if (marks_coop_both_ways(game, record.kind)) {
      add(kCoopFlags, record.at, class_of(record) + " is marked both coop-only and not-in-coop " + flags);
    }
  }
}

void Checker::skills() {
  // Reads the total that names() has added up; before that call it is all zeros and nothing would
  // be found. A map with no kills is passed over, and nightmare is not compared.
  const std::int64_t normal = kills.counts[kNormal];
  if (normal > 0 && kills.counts[kEasy] == normal && kills.counts[kHard] == normal) {
    add(kSameSkills, map_position(), "the kill total is " + std::to_string(normal) + " in easy, normal and hard alike");
  }
}

void Checker::names() {
  // Every name an entity gives; the modes in which something that uses it
  // is placed, as the kill total counts them (rules/game_counts.cpp); and
  // those in which something that uses or removes it by the game's target
  // keys is.
  std::unordered_set<std::string> named;
  // `used` goes by the general kind of the key and feeds the kill count; `reached` goes by this
  // game's own target keys and feeds the test for unreachable kills. Both collect modes by OR, so
  // users in easy and in hard give a mask with both bits.
  std::unordered_map<std::string, ModeMask> used, reached;
  // This pass must be complete before the next one starts, because an entity may name another that
  // stands later in the map.
  for (std::size_t i = 0; i < store.entities.size(); ++i) {
    for (const KeyText& name : store.entities[i].names) {
      if (in(game.name_keys, name.key)) named.insert(name.value);
      if (kEntityKeys[name.key].kind == EntityKeyKind::kTarget) used[name.value] |= placed[i];
      if (in(game.target_keys, name.key)) reached[name.value] |= placed[i];
    }
  }
  // Holds hashes, so a name is looked up by its text_hash and not by its text.
  const std::unordered_set<std::uint64_t> target_values(store.target_values.begin(), store.target_values.end());
  // The spawnflag bits that make an entity wait for something to trigger it; a game that lacks one
  // of them must have 0 there for this union to hold.
  const std::int32_t waits_for_trigger = game.removed_unless_named | game.spawn_triggered | game.counted_only_if_targeted;

  for (std::size_t i = 0; i < store.entities.size(); ++i) {
    const EntityRecord& record = store.entities[i];
    Names names;
    ModeMask reach = 0;
    for (const KeyText& name : record.names) {
      const char* key = kEntityKeys[name.key].text;
      // A target is missing only if no entity in the map gives the name, whatever modes it is in.
      // The key is spelled out in the message unless it is the plain target.
      if (in(game.target_keys, name.key) && named.count(name.value) == 0) {
        add(kMissingTarget, name.at,
            class_of(record) + " targets " + quoted(name.value) +
                (name.key == kTargetKey ? std::string() : std::string(" by its ") + key) +
                ", which no entity's targetname is");
      }
      // Only the targetname key sets `named`, while the modes of users are gathered through every
      // key of the name kind.
      if (kEntityKeys[name.key].kind == EntityKeyKind::kName) {
        if (name.key == kTargetnameKey) names.named = true;
        auto by = used.find(name.value);
        if (by != used.end()) names.targeted |= by->second;
      }
      if (in(game.name_keys, name.key)) {
        auto by = reached.find(name.value);
        if (by != reached.end()) reach |= by->second;
        if (target_values.count(text_hash(name.value)) == 0) {
          add(kUnusedTargetname, name.at,
              class_of(record) + "'s " + key + " " + quoted(name.value) + " is named by no key of any entity");
        }
      }
    }
    // Needs the names gathered just above, since whether and when a monster counts can depend on
    // being named or targeted. The result is per mode and is added to the map's total.
    const Kills counted = kills_of(game, record.kind, placed[i], names);
    for (int m = 0; m < kGameModeCount; ++m) kills.counts[m] += counted.each[m];
    // A monster that waits for a trigger yet counts from the start, in a
    // mode where nothing targets it: its kill can never be had.
    if ((record.kind.spawnflags & waits_for_trigger) == 0 || !is_monster_class(record.kind.classname)) continue;
    ModeMask unreachable = 0;
    // For a monster that counts in easy and hard but is reached only by a trigger placed in easy,
    // the hard bit stays set. However many modes are left over, the entity gets one finding.
    for (int m = 0; m < kGameModeCount; ++m) {
      if (counted.each[m] > 0 && (reach & (1u << m)) == 0) unreachable |= 1u << m;
    }
    if (unreachable != 0) {
      add(kUnreachableKill, record.at,
          class_of(record) + " counts toward the kill total from the start, but nothing targets it" +
              (names.named ? "" : ": it has no targetname"));
    }
  }
}

void Checker::shapes() {
  for (const EntityRecord& record : store.entities) {
    const std::string& classname = record.kind.classname;
    // A compiled map has no brushes to count, only a reference to a brush model, so either one
    // means that the entity has a shape.
    const bool brushes = record.brushes > 0 || record.brush_model;
    if (is_brush_entity_class(classname) && !brushes) add(kEmptyBrushEntity, record.at, classname + " holds no brush");
    if (is_point_entity_class(classname) && brushes) {
      add(kPointEntityWithBrushes, record.at,
          classname + " holds " +
              (record.brushes > 0 ? std::to_string(record.brushes) + (record.brushes == 1 ? " brush" : " brushes")
                                  : std::string("a compiled brush model")));
    }
    // Facts about keys were gathered while the map was read; here they are only given their
    // messages, together with the entity they belong to.
    for (const KeyFact& fact : record.facts) key_facts(&record, fact);
  }
}

void Checker::key_facts(const EntityRecord* record, const KeyFact& fact) {
  // The record is read at once, so the pointer must not be null, even for facts such as a long
  // line that do not name the entity.
  const std::string who = class_of(*record);
  switch (fact.kind) {
    case KeyFactKind::kDuplicateKey:
      add(kDuplicateKey, fact.at,
          who + " gives the key " + quoted(fact.key) + " again, after line " + std::to_string(fact.first_at.line) +
              "; the last one wins");
      break;
    case KeyFactKind::kEmptyKey: add(kEmptyValue, fact.at, who + " gives a key with an empty name"); break;
    case KeyFactKind::kEmptyValue:
      add(kEmptyValue, fact.at, who + " gives the key " + quoted(fact.key) + " an empty value");
      break;
    case KeyFactKind::kLongKey:
      add(kLongValue, fact.at,
          who + "'s key " + quoted(fact.key) + " has " + std::to_string(fact.length) +
              " characters; id's qbsp takes " + std::to_string(kCompilersKeyChars));
      break;
    case KeyFactKind::kLongValue:
      add(kLongValue, fact.at,
          who + "'s value of " + quoted(fact.key) + " has " + std::to_string(fact.length) +
              " characters; id's qbsp takes " + std::to_string(kCompilersValueChars));
      break;
    case KeyFactKind::kLongLine:
      add(kLongValue, fact.at,
          "the line has " + std::to_string(fact.length) + " characters; tallymap reads 254, and cuts the rest");
      break;
  }
}

void Checker::stacked() {
  struct Standing {
    std::string_view classname;
    Origin origin;
    // Compares the classname, then x, y and z, so that two keys are equal only when all four
    // agree; the map groups entities by exactly this. The coordinates are an Origin's whole
    // numbers.
    bool operator<(const Standing& other) const {
      if (classname != other.classname) return classname < other.classname;
      if (origin.x != other.origin.x) return origin.x < other.origin.x;
      if (origin.y != other.origin.y) return origin.y < other.origin.y;
      return origin.z < other.origin.z;
    }
  };
  // The keys view classnames inside the store, which outlives this map. Each list holds the
  // indices of the entities already seen at that place.
  std::map<Standing, std::vector<std::size_t>> standing;
  for (std::size_t i = 0; i < store.entities.size(); ++i) {
    const EntityRecord& record = store.entities[i];
    const std::string& classname = record.kind.classname;
    if (!record.has_origin || placed[i] == 0) continue;
    // compare(0, 5, ...) tests the prefix; a classname shorter than that simply differs.
    const bool thing = is_monster_class(classname) || classname.compare(0, 5, "item_") == 0 ||
                       classname.compare(0, 7, "weapon_") == 0;
    if (!thing) continue;
    std::vector<std::size_t>& here = standing[{classname, record.origin}];
    for (std::size_t earlier : here) {
      // Two things at one place are fine if they share no mode, such as one for easy and another
      // for hard.
      if ((placed[earlier] & placed[i]) == 0) continue;
      const Origin& o = record.origin;
      add(kStacked, record.at,
          classname + " stands at (" + std::to_string(o.x) + " " + std::to_string(o.y) + " " + std::to_string(o.z) +
              ") with the one of line " + std::to_string(store.entities[earlier].at.line) + ", in one mode");
      // One finding for each entity is enough: of three that share a mode, the second and the
      // third each point to the first, which makes two findings.
      break;
    }
    // Added even after a finding, so that a later entity that shares modes only with this one is
    // still caught.
    here.push_back(i);
  }
}

}  // namespace

std::vector<Finding> check_map(const TallyStore& store, const CheckOptions& options) {
  Checker checker{store, options, kGames[store.game.choice.game], {}, {}, {}};
  checker.placed.reserve(store.entities.size());
  // Filled before any check runs, since the checks index it by entity number.
  for (const EntityRecord& record : store.entities) checker.placed.push_back(placed_modes(checker.game, record.kind));
  checker.starts();
  checker.modes_and_flags();
  // Must stand before skills(), which compares the totals that are added up here.
  checker.names();
  checker.skills();
  checker.shapes();
  checker.stacked();
  // Stable, so that findings at the same position keep the order of the checks above and the
  // output does not vary.
  std::stable_sort(checker.findings.begin(), checker.findings.end(),
                   [](const Finding& a, const Finding& b) { return a.at < b.at; });
  // A member of a local object is not moved by a plain return, so without this the whole list
  // would be copied.
  return std::move(checker.findings);
}

std::string finding_line(const std::string& path, const Finding& finding) {
  // finding.rule is the index into the rule table, which supplies the level and the id. The line
  // reads path:line:column: level [id] message, the shape many editors can jump from.
  const CheckRuleInfo& rule = kCheckRules[finding.rule];
  return path + ":" + std::to_string(finding.at.line) + ":" + std::to_string(finding.at.column) + ": " +
         level_name(rule.level) + " [" + rule.id + "] " + finding.message;
}

}  // namespace tallymap
