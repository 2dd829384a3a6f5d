/*
 * Turns a scan's tallies into totals for each game mode under one game's rules. A mask from
 * placed_modes decides which modes a kind adds to. Kills go in bulk by kind, except for monsters
 * whose kill depends on names, which wait until the targeted names are gathered. The game counts
 * start afresh but the rows accumulate, so counting the same store twice would inflate them.
 */
#include "rules/game_counts.h"

namespace tallymap {
namespace {

void add_modes(ModeCounts& into, ModeMask modes, std::int64_t count) {
  for (int m = 0; m < kGameModeCount; ++m) {
    if (modes & (1u << m)) into.counts[m] += count;
  }
}

void add_kills(ModeCounts& into, const Kills& kills, std::int64_t count) {
  // Three base-game fish, at two kills each, add 6 in each mode that places them.
  for (int m = 0; m < kGameModeCount; ++m) into.counts[m] += kills.each[m] * count;
}

}  // namespace

GameChoice choose_game(const TallyStore& store, const std::optional<GameId>& option) {
  if (option) return {*option, GameSource::kOption, ""};
  return game_of_map(store.tb_mod, store.tb_def);
}

void count_for_game(TallyStore& store, const GameChoice& choice) {
  const GameRules& game = kGames[choice.game];
  GameCounts& counts = store.game;
  counts = GameCounts{};
  counts.choice = choice;

  for (const auto& [row_kind, count] : store.row_kinds) {
    const ModeMask placed = placed_modes(game, row_kind.kind);
    TallyRow& row = store.rows[row_kind.row];
    for (int c = 0; c < kPlayModeCount; ++c) {
      if (placed & (1u << kReportColumnModes[c])) {
        // Adding as unsigned makes an overflow wrap, where signed addition would be undefined.
        row.counts[c] = static_cast<std::int32_t>(static_cast<std::uint32_t>(row.counts[c]) +
                                                  static_cast<std::uint32_t>(count));
      }
    }
  }

  // In each mode, the names that a placed entity targets.
  std::map<std::string_view, ModeMask> targeted;
  for (const auto& [name, kinds] : store.targeters) {
    ModeMask modes = 0;
    for (const EntityKind& kind : kinds) modes |= placed_modes(game, kind);
    targeted[name] = modes;
  }

  for (const auto& [kind, count] : store.kinds) {
    const ModeMask placed = placed_modes(game, kind);
    // Kinds differing only in flags or keys share one class entry, made even when no mode places
    // them.
    add_modes(counts.classes[kind.classname], placed, count);
    add_modes(counts.secrets, secret_modes(game, kind, placed), count);
    // Those whose kill depends on their names are counted one by one below.
    if (needs_names(kind)) continue;
    add_kills(counts.kills, kills_of(game, kind, placed, Names{}), count);
  }
  for (const NamedMonster& monster : store.named) {
    Names names{monster.named, 0};
    for (const std::string& name : monster.names) {
      auto found = targeted.find(name);
      // A name nothing targets adds no mode, so a monster counted only if targeted adds no kills.
      if (found != targeted.end()) names.targeted |= found->second;
    }
    add_kills(counts.kills, kills_of(game, monster.kind, placed_modes(game, monster.kind), names), 1);
  }
}

}  // namespace tallymap
