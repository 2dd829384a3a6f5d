// The checks of --check: each rule once, with its ID as the command line
// and the findings name it, its level, and the sentence that --help and
// the man page give.
#pragma once

#include <optional>
#include <string_view>

namespace tallymap {

enum class CheckLevel { kWarning, kError };

enum CheckRule {
#define RULE(name, id, level, sentence) name,
#include "check/check_rules.inc"
#undef RULE
  kCheckRuleCount
};

struct CheckRuleInfo {
  const char* id;
  CheckLevel level;
  const char* sentence;
};
inline constexpr CheckRuleInfo kCheckRules[kCheckRuleCount] = {
#define RULE(name, id, level, sentence) {id, CheckLevel::level, sentence},
#include "check/check_rules.inc"
#undef RULE
};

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
