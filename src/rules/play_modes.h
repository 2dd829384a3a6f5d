// The nine play modes in which a game places a map's entities: four
// skills in single player, the same four in coop, and deathmatch. Every
// nine-count list of the data output stands in this order.
#pragma once

#include <cstdint>

namespace tallymap {

struct PlayModeInfo {
  const char* name;  // as the data output names it
  // The skill cvar in the mode. The engine ignores the skill bits in
  // deathmatch; a game's own skill tests read the cvar there too, whose
  // default is 1.
  int skill;
  bool coop;
  bool deathmatch;
};

#define TALLYMAP_PLAY_MODES(MODE)                                                           \
  MODE(kEasy, "easy", 0, false, false) MODE(kNormal, "normal", 1, false, false)              \
  MODE(kHard, "hard", 2, false, false) MODE(kNightmare, "nightmare", 3, false, false)        \
  MODE(kCoopEasy, "coop_easy", 0, true, false) MODE(kCoopNormal, "coop_normal", 1, true, false) \
  MODE(kCoopHard, "coop_hard", 2, true, false) MODE(kCoopNightmare, "coop_nightmare", 3, true, false) \
  MODE(kDeathmatch, "deathmatch", 1, false, true)

#define TALLYMAP_MODE_NAME(name, text, skill, coop, deathmatch) name,
enum PlayMode { TALLYMAP_PLAY_MODES(TALLYMAP_MODE_NAME) kPlayModeCount };
#undef TALLYMAP_MODE_NAME

#define TALLYMAP_MODE_INFO(name, text, skill, coop, deathmatch) {text, skill, coop, deathmatch},
inline constexpr PlayModeInfo kPlayModes[kPlayModeCount] = {TALLYMAP_PLAY_MODES(TALLYMAP_MODE_INFO)};
#undef TALLYMAP_MODE_INFO

// The report's four columns as modes of the nine: single player on easy,
// normal and hard, and deathmatch.
inline constexpr PlayMode kReportColumnModes[] = {kEasy, kNormal, kHard, kDeathmatch};

// The engine's own spawnflags, which it tests itself before any spawn
// function runs: Quakespasm Quake/pr_edict.c:1019-1036 (ED_LoadFromFile),
// the bits of Quake/server.h:185-188; Quake 2's alike (game/g_spawn.c:
// 576-596). In deathmatch only kNotInDeathmatch counts; elsewhere the bit
// of the skill, kNotHard for hard and nightmare alike.
constexpr std::int32_t kNotEasy = 256;
constexpr std::int32_t kNotMedium = 512;
constexpr std::int32_t kNotHard = 1024;
constexpr std::int32_t kNotInDeathmatch = 2048;
constexpr std::int32_t engine_bit(const PlayModeInfo& mode) {
  return mode.deathmatch ? kNotInDeathmatch : mode.skill == 0 ? kNotEasy : mode.skill == 1 ? kNotMedium : kNotHard;
}

// Counts over the nine play modes of the rules (rules/play_modes.h).
struct ModeCounts {
  std::int64_t counts[kPlayModeCount] = {};
};

// A set of modes, a bit each.
using ModeMask = unsigned;
constexpr ModeMask kEveryMode = (1u << kPlayModeCount) - 1;

}  // namespace tallymap
