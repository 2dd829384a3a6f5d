// The checks of --check: each rule once, with its ID as the command line
// and the findings name it, its level, and the sentence that --help and
// the man page give.
#pragma once

#include <optional>
#include <string_view>

namespace tallymap {

enum class CheckLevel { kWarning, kError };

#define TALLYMAP_CHECK_RULES(RULE)                                                                                    \
  RULE(kNoStart, "no-start", kError,                                                                                  \
       "a map with monsters or a trigger_changelevel has no info_player_start that spawns in single player")         \
  RULE(kFewCoopStarts, "few-coop-starts", kWarning, "a map has info_player_coop, but fewer than --min-coop")         \
  RULE(kFewDeathmatchStarts, "few-deathmatch-starts", kWarning,                                                     \
       "a map has info_player_deathmatch, but fewer than --min-deathmatch")                                          \
  RULE(kInNoMode, "in-no-mode", kWarning,                                                                           \
       "an entity spawns in none of the nine modes, or only in modes where its class removes itself")                             \
  RULE(kSameSkills, "same-skills", kWarning, "a map's kill totals are the same in easy, normal and hard")           \
  RULE(kMissingTarget, "missing-target", kError, "a target key names no entity's targetname")                       \
  RULE(kUnusedTargetname, "unused-targetname", kWarning, "a targetname that no key of any entity names")            \
  RULE(kUnreachableKill, "unreachable-kill", kError,                                                                 \
       "a monster counts toward the kill total from the start, but nothing can bring it in")                         \
  RULE(kCoopFlags, "coop-flags", kWarning, "an entity is marked both coop-only and not-in-coop")                     \
  RULE(kNoClassname, "no-classname", kError, "an entity has no classname")                                           \
  RULE(kEmptyBrushEntity, "empty-brush-entity", kError, "a brush entity holds no brush")                            \
  RULE(kPointEntityWithBrushes, "point-entity-with-brushes", kError, "a point entity holds brushes")                \
  RULE(kDuplicateKey, "duplicate-key", kWarning, "an entity gives one key twice, and the last one wins")            \
  RULE(kEmptyValue, "empty-value", kWarning, "a key has an empty name or an empty value")                           \
  RULE(kLongValue, "long-value", kWarning,                                                                           \
       "a key or value is longer than the compilers take, or a line longer than tallymap reads")                \
  RULE(kStacked, "stacked", kWarning, "two monsters or items of one class stand at one origin in one mode")         \
  RULE(kUnknownClass, "unknown-class", kWarning, "an entity's class is one that the map's game does not spawn")

#define TALLYMAP_CHECK_RULE_NAME(name, id, level, sentence) name,
enum CheckRule { TALLYMAP_CHECK_RULES(TALLYMAP_CHECK_RULE_NAME) kCheckRuleCount };
#undef TALLYMAP_CHECK_RULE_NAME

struct CheckRuleInfo {
  const char* id;
  CheckLevel level;
  const char* sentence;
};
#define TALLYMAP_CHECK_RULE_INFO(name, id, level, sentence) {id, CheckLevel::level, sentence},
inline constexpr CheckRuleInfo kCheckRules[kCheckRuleCount] = {TALLYMAP_CHECK_RULES(TALLYMAP_CHECK_RULE_INFO)};
#undef TALLYMAP_CHECK_RULE_INFO

// A set of rules, a bit each.
using CheckRules = unsigned;
constexpr CheckRules kAllCheckRules = (1u << kCheckRuleCount) - 1;

inline const char* level_name(CheckLevel level) { return level == CheckLevel::kError ? "error" : "warning"; }

inline std::optional<CheckRule> check_rule_named(std::string_view id) {
  for (int r = 0; r < kCheckRuleCount; ++r) {
    if (id == kCheckRules[r].id) return static_cast<CheckRule>(r);
  }
  return std::nullopt;
}

}  // namespace tallymap
