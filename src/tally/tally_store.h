// Everything a map's scan learns, a tally each: what the report shows,
// what the games' rules count from, and the entities one by one; and,
// once its game is known, what the game makes of them. The scan adds to
// the tallies; the pipeline counts the game; the outputs read them. A store
// made with TallyStore{} is in its starting state: zero counts, no spawn
// points, no secrets, empty world values.
#pragma once

#include "rules/balance.h"
#include "rules/game_view.h"
#include "tally/entity_log.h"
#include "tally/kinds_tally.h"
#include "tally/report_tally.h"

namespace tallymap {

struct TallyStore {
  ReportTally report;
  KindsTally kinds;
  EntityLog log;
  // Once the scan is done: the game's view of the map; report.rows then
  // holds report.row_kinds too, by the game's rules.
  GameView game;
  // And its balance in each mode, where the kinds are kept.
  Balance balance;
};

// Hands a committed entity to each tally the store keeps, with the world
// values as the scan holds them. Inline: the scan's every entity comes
// through here.
inline void add_entity(TallyStore& store, ScannedEntity& entity, const WorldInfo& world) {
  add_entity(store.report, entity, world);
  add_entity(store.kinds, entity);
  // Last: the log takes the facts and outlines.
  if (store.log.keeps_entities) add_entity(store.log, entity);
}

// Puts each tally of a chunk, scanned on its own, after the map's before
// it, whose text held `lines_before` line feeds.
void merge_chunk(TallyStore& into, TallyStore&& chunk, std::uint64_t lines_before);

// Lets go of the spawn list and the entity log, but what a map's turn
// still reads.
void keep_for_turn(TallyStore& store, bool spawn_points, bool entities);

// The game of the map: `option` when --game named one, else the one its
// keys and its header name.
GameChoice choose_game(const TallyStore& store, const std::optional<GameId>& option);

// Makes store.game, the view of the map by the rules of `choice`, and adds
// the row kinds into the report's rows.
void count_for_game(TallyStore& store, const GameChoice& choice);

}  // namespace tallymap
