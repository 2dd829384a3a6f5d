// The map's counts by its game's rules, once its scan is done: which of
// its kinds the game places in each mode, the kill and secret totals, and
// the report's rows of the entities whose placement the game decides.
#pragma once

#include "rules/game_rules.h"
#include "tally/tally_store.h"

namespace tallymap {

// The game of a map: `option` when --game named one, else the one its
// worldspawn's keys name.
GameChoice choose_game(const TallyStore& store, const std::optional<GameId>& option);

// Fills store.game by the rules of `choice`, and adds the row kinds into
// store.rows, in the report's columns.
void count_for_game(TallyStore& store, const GameChoice& choice);

}  // namespace tallymap
