// The map's counts by its game's rules, once its scan is done: which of
// its kinds the game places in each mode, the kill and secret totals, the
// classes it has none of, and the report's rows of the entities whose
// placement the game decides.
#pragma once

#include <string>
#include <vector>

#include "rules/game_rules.h"
#include "tally/tally_store.h"

namespace tallymap {

// The game of a map: `option` when --game named one, else the one the map
// names.
GameChoice choose_game(const TallyStore& store, const std::optional<GameId>& option);

// The modes in which something in play targets one of `names`, by the
// kinds of the entities that give each name in a target key.
ModeMask targeted_modes(const GameRules& game, const TargeterKinds& targeters, const std::vector<std::string>& names);

// Fills store.game by the rules of `choice`, and adds the row kinds into
// store.report.rows, in the report's columns.
void count_for_game(TallyStore& store, const GameChoice& choice);

}  // namespace tallymap
