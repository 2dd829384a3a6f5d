// What a map's game makes of its entities, once the map is scanned.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "rules/game_rules.h"
#include "rules/play_modes.h"

namespace tallymap {

// A class of the map that its game has no spawn function for: how many
// entities, and the game's class nearest to it, if one is a small edit away.
struct UnknownClass {
  std::string classname;
  std::int64_t count = 0;
  std::string nearest;
};

// What the map's game makes of its entities: its classes as the game
// places them, the kill total the game shows, the secret total, and the
// classes it has none of.
struct GameCounts {
  GameChoice choice;
  std::map<std::string, ModeCounts, std::less<>> classes;
  ModeCounts kills;
  ModeCounts secrets;
  std::vector<UnknownClass> unknown;
  std::int64_t unknown_others = 0;  // entities of the classes past ClassTally's first
};


}  // namespace tallymap
