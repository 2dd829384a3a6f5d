/*
 * Turns the scan's kinds, each with how many entities share it, into per-mode totals, so the rules
 * run once a kind and not once an entity. The chosen game gives a mask of modes or kills per mode,
 * which the two helpers multiply out. Monsters counted by their targeters take a second path, one
 * at a time, since their names differ within a kind.
 */
#include "rules/game_counts.h"

namespace tallymap {
namespace {

void add_modes(ModeCounts& into, ModeMask modes, std::int64_t count) {
  for (int m = 0; m < kPlayModeCount; ++m) {
    if (modes & (1u << m)) into.counts[m] += count;
  }
}

// Kills may differ by mode: a Copper count of -4 gives 1 outside coop and 0 in it, so 3 such
// monsters add 3 and 0.
void add_kills(ModeCounts& into, const Kills& kills, std::int64_t count) {
  for (int m = 0; m < kPlayModeCount; ++m) into.counts[m] += kills.each[m] * count;
}

}  // namespace

GameChoice choose_game(const TallyStore& store, const std::optional<GameId>& option) {
  if (option) return {*option, GameSource::kOption, "", ""};
  return game_of_map({store.kinds.tb_mod, store.kinds.tb_def, store.kinds.tb_game, store.kinds.quake2_header});
}

ModeMask targeted_modes(const GameRules& game, const TargeterKinds& targeters, const std::vector<std::string>& names) {
  // A name is targeted in a mode where an entity whose target key gives it
  // is in play: the games look for one that is still there.
  ModeMask modes = 0;
  for (const std::string& name : names) {
    auto found = targeters.find(name);
    if (found == targeters.end()) continue;
    // Kinds that remove themselves target nothing, hence in_play_modes and not placed_modes.
    for (const EntityKind& kind : found->second) modes |= in_play_modes(game, kind);
  }
  return modes;
}

// store.game starts afresh, but the report's rows are added to, so a second call would count them
// twice.
void count_for_game(TallyStore& store, const GameChoice& choice) {
  const GameRules& game = game_rules(choice.game);
  GameCounts& counts = store.game;
  counts = GameCounts{};
  counts.choice = choice;

  for (const auto& [row_kind, count] : store.report.row_kinds) {
    const ModeMask placed = placed_modes(game, row_kind.kind);
    TallyRow& row = store.report.rows[row_kind.row];
    for (int c = 0; c < kReportColumnCount; ++c) {
      if (placed & (1u << kReportColumnModes[c])) {
        // Unsigned addition wraps on overflow, where signed would be undefined.
        row.counts[c] = static_cast<std::int32_t>(static_cast<std::uint32_t>(row.counts[c]) +
                                                  static_cast<std::uint32_t>(count));
      }
    }
  }

  for (const auto& [kind, count] : store.kinds.kinds) {
    add_modes(counts.classes[kind.classname], placed_modes(game, kind), count);
    add_modes(counts.secrets, secret_modes(game, kind), count);
    // Those whose kill depends on what targets them are counted one by one below.
    if (needs_names(kind)) continue;
    add_kills(counts.kills, kills_of(game, kind), count);
  }
  for (const NamedMonster& monster : store.kinds.named) {
    add_kills(counts.kills, kills_of(game, monster.kind, targeted_modes(game, store.kinds.targeters, monster.names)), 1);
  }

  for (const auto& [classname, count] : store.kinds.classes.counts) {
    // A game without a class list has every class, so it reports none unknown.
    if (has_class(game, classname) || is_compiler_class(classname)) continue;
    counts.unknown.push_back({classname, count, nearest_class(game, classname)});
  }
  counts.unknown_others = store.kinds.classes.others;
}

}  // namespace tallymap
