// The findings of --check for one map: its entities (TallyStore::entities)
// judged by the rules of check_rules.h, each by the map's game.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/text_position.h"
#include "check/check_rules.h"
#include "tally/tally_store.h"

namespace tallymap {

struct CheckOptions {
  CheckRules rules = kAllCheckRules;
  CheckLevel fail_on = CheckLevel::kError;
  std::int64_t min_coop = 3;
  std::int64_t min_deathmatch = 4;
  double min_ammo_ratio = 1.0;
};

struct Finding {
  CheckRule rule;
  TextPosition at;
  std::string message;
};

// The findings of a map whose scan kept its entities and whose game is
// viewed (TallyStore::game), in the order of their places in the text
// (and at one place in the rules' order), found on up to `jobs` threads.
std::vector<Finding> check_map(const TallyStore& store, const CheckOptions& options, int jobs = 1);

// A finding's line: "path:line:column: level [rule] message".
std::string finding_line(const std::string& path, const Finding& finding);

}  // namespace tallymap
