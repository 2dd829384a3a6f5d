/*
 * Moves a chunk's tallies onto the map's, then has the game's rules read the sum. choose_game
 * looks at the keys and the header gathered in `kinds`, and count_for_game takes the choice it
 * returns, so both belong after the last merge.
 */
#include "tally/tally_store.h"

namespace tallymap {

void merge_chunk(TallyStore& into, TallyStore&& chunk, std::uint64_t lines_before) {
  merge_chunk(into.report, std::move(chunk.report));
  merge_chunk(into.kinds, std::move(chunk.kinds));
  merge_chunk(into.log, std::move(chunk.log), lines_before);
}

void keep_for_turn(TallyStore& store, bool spawn_points, bool entities) {
  if (!spawn_points) store.report.deathmatch = SpawnList{};
  if (!entities) {
    store.log.entities = {};
    store.log.target_values = {};
  }
}

GameChoice choose_game(const TallyStore& store, const std::optional<GameId>& option) {
  const KindsTally& kinds = store.kinds;
  return choose_game(option, {kinds.tb_mod, kinds.tb_def, kinds.tb_game, kinds.quake2_header});
}

void count_for_game(TallyStore& store, const GameChoice& choice) {
  GameInput input{store.kinds.classes.counts, store.kinds.classes.others, store.kinds.kinds, store.kinds.targeters,
                  store.kinds.named, {}};
  input.row_kinds.reserve(store.report.row_kinds.size());
  // These point at the report's own keys instead of copying them, so row_kinds must not change
  // before view_game has read them; add_row_kinds comes after, since it needs the view.
  for (const auto& [row_kind, count] : store.report.row_kinds) input.row_kinds.push_back(&row_kind.kind);
  store.game = view_game(choice, input);
  add_row_kinds(store.report, store.game);
  if (store.kinds.keeps_kinds) store.balance = balance_of(choice.game, store.game, store.kinds.kinds);
}

}  // namespace tallymap
