#include "check/map_checks.h"

#include <cstdio>

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "base/text_hash.h"
#include "output/buffered_writer.h"
#include "read/line_limit.h"
#include "rules/entity_classes.h"
#include "rules/game_rules.h"
#include "work/ordered_work.h"

namespace tallymap {
namespace {

constexpr ModeMask kSinglePlayerModes = 1u << kEasy | 1u << kNormal | 1u << kHard | 1u << kNightmare;
constexpr ModeMask kCoopModes = 1u << kCoopEasy | 1u << kCoopNormal | 1u << kCoopHard | 1u << kCoopNightmare;


std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string float_text(float n) {
  char text[24];
  return std::string(text, static_cast<std::size_t>(put_float(text, n) - text));
}

std::string class_of(const EntityRecord& record) {
  return record.has_classname && !record.kind.classname.empty() ? record.kind.classname : "an entity";
}

bool in(unsigned keys, EntityKey key) { return (keys >> key) & 1u; }

// A monster or item placed somewhere, by class and origin, in map order.
// The origin's floats, which are finite (scan/map_scanner.cpp), compare
// as floats: exactly, all three numbers whole.
struct Standing {
  std::uint64_t class_hash;
  Position origin;
  std::size_t index;
  ModeMask placed;
  const EntityRecord* record;
  bool operator<(const Standing& other) const {
    if (class_hash != other.class_hash) return class_hash < other.class_hash;
    if (origin.x != other.origin.x) return origin.x < other.origin.x;
    if (origin.y != other.origin.y) return origin.y < other.origin.y;
    if (origin.z != other.origin.z) return origin.z < other.origin.z;
    return index < other.index;
  }
  bool together(const Standing& other) const {
    return class_hash == other.class_hash && origin.x == other.origin.x && origin.y == other.origin.y &&
           origin.z == other.origin.z;
  }
};

// What one segment of the map's entities gives, found on a thread of its
// own: each entity's modes and the findings that it makes alone, and what
// the map-wide checks need of it.
struct SegmentChecks {
  std::size_t first = 0;  // the index of its first entity
  std::vector<ModeMask> placed;
  std::vector<ModeMask> in_play;
  std::vector<Finding> findings;
  const EntityRecord* world = nullptr;
  bool monsters = false, changelevel = false, start = false;
  std::int64_t coop = 0, deathmatch = 0;
  const EntityRecord* first_coop = nullptr;
  const EntityRecord* first_deathmatch = nullptr;
  std::vector<std::size_t> by_name;  // entities (within the segment) that the names pass reads
  std::vector<Standing> standing;
  // The classes of the game nearest to those it has none of, found once.
  std::unordered_map<std::string, std::string> nearest;
};

void add(std::vector<Finding>& findings, const CheckOptions& options, CheckRule rule, TextPosition at,
         std::string message) {
  if ((options.rules >> rule) & 1u) findings.push_back({rule, at, std::move(message)});
}

void key_facts(std::vector<Finding>& findings, const CheckOptions& options, const EntityRecord& record) {
  const std::string who = class_of(record);
  for (const KeyFact& fact : record.facts) {
    switch (fact.kind) {
      case KeyFactKind::kDuplicateKey:
        add(findings, options, kDuplicateKey, fact.at,
            who + " gives the key " + quoted(fact.key) + " again, after line " + std::to_string(fact.first_at.line) +
                "; the last one wins");
        break;
      case KeyFactKind::kEmptyKey:
        add(findings, options, kEmptyValue, fact.at, who + " gives a key with an empty name");
        break;
      case KeyFactKind::kEmptyValue:
        add(findings, options, kEmptyValue, fact.at, who + " gives the key " + quoted(fact.key) + " an empty value");
        break;
      case KeyFactKind::kLongKey:
        add(findings, options, kLongValue, fact.at,
            who + "'s key " + quoted(fact.key) + " has " + std::to_string(fact.length) +
                " characters; id's qbsp takes " + std::to_string(kCompilersKeyChars));
        break;
      case KeyFactKind::kLongValue:
        add(findings, options, kLongValue, fact.at,
            who + "'s value of " + quoted(fact.key) + " has " + std::to_string(fact.length) +
                " characters; id's qbsp takes " + std::to_string(kCompilersValueChars));
        break;
      case KeyFactKind::kLongLine:
        add(findings, options, kLongValue, fact.at,
            "the line has " + std::to_string(fact.length) + " characters; tallymap reads " +
                std::to_string(kMaxLineChars) + ", and cuts the rest");
        break;
    }
  }
}

// The checks of one entity alone, and its part in the map-wide ones.
void check_entity(const EntityRecord& record, std::size_t local, const GameView& view, const GameRules& game,
                  const CheckOptions& options, SegmentChecks& out) {
  const KindView kind = kind_view(view, record.kind);
  const ModeMask placed = kind.placed;
  const ModeMask in_play = kind.in_play;
  out.placed.push_back(placed);
  out.in_play.push_back(in_play);
  const unsigned traits = record.traits;
  const std::string& classname = record.kind.classname;
  const bool known = kind.known;
  if (!record.has_classname) add(out.findings, options, kNoClassname, record.at, "an entity with no classname");
  if (record.has_classname && !known) {
    auto nearest = out.nearest.find(classname);
    if (nearest == out.nearest.end()) nearest = out.nearest.emplace(classname, nearest_class(game, classname)).first;
    add(out.findings, options, kUnknownClass, record.at,
        class_of(record) + " is no class of " + game.name + ": the engine frees it" +
            (nearest->second.empty() ? std::string() : "; did you mean " + nearest->second + "?"));
  }
  if (record.kind.spawnflags != 0 || (record.kind.numbers.given & kNumberKeyBits) != 0) {
    const std::string flags = "(spawnflags " + std::to_string(record.kind.spawnflags) + ")";
    const ModeMask removed = self_removed_modes(game, record.kind);
    if (placed == 0) {
      add(out.findings, options, kInNoMode, record.at, class_of(record) + " spawns in no mode " + flags);
    } else if (known && in_play == 0 && removed != kEveryMode) {
      // Placed only where its class's code removes it: a monster kept to
      // deathmatch, which every monster leaves.
      add(out.findings, options, kInNoMode, record.at,
          class_of(record) + " is placed only in modes where its class removes itself " + flags);
    }
    if (marks_coop_both_ways(game, record.kind)) {
      add(out.findings, options, kCoopFlags, record.at,
          class_of(record) + " is marked both coop-only and not-in-coop " + flags);
    }
  }
  const bool brushes = record.brushes > 0 || record.brush_model;
  if ((traits & kBrushEntityClass) != 0 && !brushes) {
    add(out.findings, options, kEmptyBrushEntity, record.at, classname + " holds no brush");
  }
  if ((traits & kPointEntityClass) != 0 && brushes) {
    add(out.findings, options, kPointEntityWithBrushes, record.at,
        classname + " holds " +
            (record.brushes > 0 ? std::to_string(record.brushes) + (record.brushes == 1 ? " brush" : " brushes")
                                : std::string("a compiled brush model")));
  }
  if (!record.facts.empty()) key_facts(out.findings, options, record);

  if ((traits & kWorldspawnClass) != 0 && out.world == nullptr) out.world = &record;
  if (placed != 0 && traits != 0) {
    out.monsters = out.monsters || (traits & kMonsterClass) != 0;
    out.changelevel = out.changelevel || (traits & kChangelevelClass) != 0;
    out.start = out.start || ((traits & kPlayerStartClass) != 0 && (placed & kSinglePlayerModes) != 0);
    if ((traits & kCoopStartClass) != 0 && (placed & kCoopModes) != 0) {
      if (out.coop++ == 0) out.first_coop = &record;
    }
    if ((traits & kDeathmatchStartClass) != 0 && (placed & (1u << kDeathmatch)) != 0) {
      if (out.deathmatch++ == 0) out.first_deathmatch = &record;
    }
    if (record.has_origin && (traits & (kMonsterClass | kItemClass)) != 0) {
      out.standing.push_back({text_hash(classname), record.origin, out.first + local, placed, &record});
    }
  }
  // The names pass reads what names and targets, and the monsters that
  // wait for a trigger.
  const std::int32_t waits_for_trigger = game.removed_unless_named | game.spawn_triggered | game.counted_only_if_targeted;
  const bool waits = (traits & kMonsterClass) != 0 && (record.kind.spawnflags & waits_for_trigger) != 0;
  if (!record.names.empty() || waits || needs_names(record.kind)) out.by_name.push_back(local);
}

struct MapWide {
  const TallyStore& store;
  const CheckOptions& options;
  const GameRules& game;
  std::vector<SegmentChecks>& segments;
  std::vector<Finding>& findings;

  void add(CheckRule rule, TextPosition at, std::string message) {
    tallymap::add(findings, options, rule, at, std::move(message));
  }
  const EntityRecord& record(std::size_t s, std::size_t local) const { return store.log.entities.segments()[s][local]; }
  void starts();
  void names();
  void stacked();
};

void MapWide::starts() {
  const EntityRecord* world = nullptr;
  const EntityRecord* first_coop = nullptr;
  const EntityRecord* first_deathmatch = nullptr;
  bool monsters = false, changelevel = false, start = false;
  std::int64_t coop = 0, deathmatch = 0;
  for (const SegmentChecks& segment : segments) {
    if (world == nullptr) world = segment.world;
    if (first_coop == nullptr) first_coop = segment.first_coop;
    if (first_deathmatch == nullptr) first_deathmatch = segment.first_deathmatch;
    monsters = monsters || segment.monsters;
    changelevel = changelevel || segment.changelevel;
    start = start || segment.start;
    coop += segment.coop;
    deathmatch += segment.deathmatch;
  }
  // A finding of the whole map stands at its worldspawn, else at its first
  // entity, else at its first line.
  TextPosition map_at{1, 1};
  if (world != nullptr) {
    map_at = world->at;
  } else if (!store.log.entities.empty()) {
    map_at = store.log.entities.segments().front().front().at;
  }
  if ((monsters || changelevel) && !start) {
    add(kNoStart, map_at,
        std::string("the map has ") + (monsters ? "monsters" : "a trigger_changelevel") +
            " but no info_player_start that spawns in single player");
  }
  if (coop > 0 && coop < options.min_coop) {
    add(kFewCoopStarts, first_coop->at,
        "the map has " + std::to_string(coop) + " info_player_coop, fewer than " + std::to_string(options.min_coop));
  }
  if (deathmatch > 0 && deathmatch < options.min_deathmatch) {
    add(kFewDeathmatchStarts, first_deathmatch->at,
        "the map has " + std::to_string(deathmatch) + " info_player_deathmatch, fewer than " +
            std::to_string(options.min_deathmatch));
  }
  names();
  // The kill total is the map's own count (rules/game_counts.cpp), which
  // the data output gives.
  const ModeCounts& kills = store.game.kills;
  const std::int64_t normal = kills.counts[kNormal];
  if (normal > 0 && kills.counts[kEasy] == normal && kills.counts[kHard] == normal) {
    add(kSameSkills, map_at, "the kill total is " + std::to_string(normal) + " in easy, normal and hard alike");
  }
  // The balance, where the game has its figures (rules/balance.h).
  if (store.balance.none == nullptr) {
    for (PlayMode mode : {kEasy, kNormal, kHard, kNightmare}) {
      const ModeBalance& balance = store.balance.modes[mode];
      if (balance.monster_health == 0 || balance.ratio >= options.min_ammo_ratio) continue;
      char figures[96];
      std::snprintf(figures, sizeof figures, "%.2f times its monsters' health, under %.2f", balance.ratio,
                    options.min_ammo_ratio);
      add(kShortOfAmmo, map_at,
          std::string(kPlayModes[mode].name) + "'s ammunition deals " + figures + "; " +
              kAmmoKindNames[shortest_kind(balance)] + " run short");
    }
  }
}

void MapWide::names() {
  // Every name an entity gives, to the game's target keys and to its
  // kill-target keys, and the modes in which something in play uses or
  // removes it by the game's target keys. Names go by their hashes.
  std::unordered_set<std::uint64_t> named, kill_named;
  std::unordered_map<std::uint64_t, ModeMask> reached;
  for (std::size_t s = 0; s < segments.size(); ++s) {
    for (std::size_t local : segments[s].by_name) {
      const ModeMask in_play = segments[s].in_play[local];
      for (const KeyText& name : record(s, local).names) {
        if (in(game.name_keys, name.key)) named.insert(name.hash);
        if (in(game.kill_name_keys, name.key)) kill_named.insert(name.hash);
        if (in(game.target_keys, name.key)) reached[name.hash] |= in_play;
      }
    }
  }
  const std::unordered_set<std::uint64_t> target_values(store.log.target_values.begin(), store.log.target_values.end());
  const std::int32_t waits_for_trigger = game.removed_unless_named | game.spawn_triggered | game.counted_only_if_targeted;
  std::size_t next_named = 0;
  for (std::size_t s = 0; s < segments.size(); ++s) {
    for (std::size_t local : segments[s].by_name) {
      const EntityRecord& entity = record(s, local);
      // Its kills as the map's total counts them: a monster counted by what
      // targets it has its own, in the order of the map's (KindsTally::named
      // holds every one that closed with a classname).
      const bool named_monster = entity.has_classname && needs_names(entity.kind);
      const std::vector<Kills>& named_kills = store.game.named_kills;
      const Kills counted = !named_monster                   ? kind_view(store.game, entity.kind).kills
                            : next_named < named_kills.size() ? named_kills[next_named++]
                                                              : Kills{};
      ModeMask reach = 0;
      bool has_name = false;
      for (const KeyText& name : entity.names) {
        const char* key = kEntityKeys[name.key].text;
        const auto& names_reached = kEntityKeys[name.key].kind == EntityKeyKind::kKillTarget ? kill_named : named;
        if (in(game.target_keys, name.key) && names_reached.count(name.hash) == 0) {
          add(kMissingTarget, name.at,
              class_of(entity) + " targets " + quoted(name.value) +
                  (name.key == kTargetKey ? std::string() : std::string(" by its ") + key) +
                  ", which no entity's targetname is");
        }
        if (name.key == kTargetnameKey) has_name = true;
        if (in(game.name_keys | game.kill_name_keys, name.key)) {
          auto by = reached.find(name.hash);
          if (by != reached.end()) reach |= by->second;
          if (target_values.count(name.hash) == 0) {
            add(kUnusedTargetname, name.at,
                class_of(entity) + "'s " + key + " " + quoted(name.value) + " is named by no key of any entity");
          }
        }
      }
      // A monster that waits for a trigger yet counts from the start, in a
      // mode where nothing targets it: its kill can never be had.
      if ((entity.kind.spawnflags & waits_for_trigger) == 0 || (entity.traits & kMonsterClass) == 0) continue;
      bool unreachable = false;
      for (int m = 0; m < kPlayModeCount; ++m) unreachable = unreachable || (counted.each[m] > 0 && (reach & (1u << m)) == 0);
      if (unreachable) {
        add(kUnreachableKill, entity.at,
            class_of(entity) + " counts toward the kill total from the start, but nothing targets it" +
                (has_name ? "" : ": it has no targetname"));
      }
    }
  }
}

void MapWide::stacked() {
  // Sorted by class and origin, those that stand together are neighbours;
  // each that shares a mode with one before it is told at its own place.
  std::vector<Standing> standing;
  for (const SegmentChecks& segment : segments) {
    standing.insert(standing.end(), segment.standing.begin(), segment.standing.end());
  }
  std::sort(standing.begin(), standing.end());
  for (std::size_t group = 0; group < standing.size();) {
    std::size_t end = group + 1;
    while (end < standing.size() && standing[end].together(standing[group])) ++end;
    for (std::size_t k = group + 1; k < end; ++k) {
      for (std::size_t earlier = group; earlier < k; ++earlier) {
        if ((standing[earlier].placed & standing[k].placed) == 0) continue;
        const EntityRecord& entity = *standing[k].record;
        const Position& o = entity.origin;
        add(kStacked, entity.at,
            entity.kind.classname + " stands at (" + float_text(o.x) + " " + float_text(o.y) + " " +
                float_text(o.z) + ") with the one of line " + std::to_string(standing[earlier].record->at.line) +
                ", in one mode");
        break;
      }
    }
    group = end;
  }
}

}  // namespace

std::vector<Finding> check_map(const TallyStore& store, const CheckOptions& options, int jobs) {
  const GameRules& game = game_rules(store.game.choice.game);
  const auto& parts = store.log.entities.segments();
  std::vector<SegmentChecks> segments(parts.size());
  std::size_t first = 0;
  for (std::size_t s = 0; s < parts.size(); ++s) {
    segments[s].first = first;
    first += parts[s].size();
  }
  // Each entity's own checks, a segment a thread; then the map-wide ones.
  run_ordered(
      {parts.size(), jobs, 2 * static_cast<std::size_t>(std::max(jobs, 1))},
      [&](int, std::size_t s) {
        SegmentChecks& out = segments[s];
        out.placed.reserve(parts[s].size());
        out.in_play.reserve(parts[s].size());
        for (std::size_t local = 0; local < parts[s].size(); ++local) {
          check_entity(parts[s][local], local, store.game, game, options, out);
        }
      },
      [](std::size_t) { return true; });
  std::vector<Finding> findings;
  for (SegmentChecks& segment : segments) {
    findings.insert(findings.end(), std::make_move_iterator(segment.findings.begin()),
                    std::make_move_iterator(segment.findings.end()));
  }
  MapWide wide{store, options, game, segments, findings};
  wide.starts();
  wide.stacked();
  // In the order of their places, and at one place in the rules' order.
  std::stable_sort(findings.begin(), findings.end(), [](const Finding& a, const Finding& b) {
    return a.at == b.at ? a.rule < b.rule : a.at < b.at;
  });
  return findings;
}

std::string finding_line(const std::string& path, const Finding& finding) {
  const CheckRuleInfo& rule = kCheckRules[finding.rule];
  return path + ":" + std::to_string(finding.at.line) + ":" + std::to_string(finding.at.column) + ": " +
         level_name(rule.level) + " [" + rule.id + "] " + finding.message;
}

}  // namespace tallymap
