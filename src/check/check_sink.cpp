/*
 * Passes each map's findings to `show_` as finished lines, and keeps one flag across maps for
 * failed() to answer.
 */
#include "check/check_sink.h"

namespace tallymap {

CheckSink::CheckSink(const CheckOptions& options, std::function<void(const std::string&)> show)
    : options_(options), show_(std::move(show)) {}

Needs CheckSink::needs() const {
  Needs needs;
  needs.kinds = needs.entities = needs.findings = needs.quiet = true;
  return needs;
}

Done CheckSink::take(MapInFlight& map, RunFiles& /*run*/) {
  // A map that is not ok shows nothing and still returns success.
  if (!map.ok()) return {};
  for (const Finding& finding : map.findings) {
    show_(finding_line(map.names.map_path_typed, finding) + "\n");
    const CheckLevel level = kCheckRules[finding.rule].level;
    // An error fails the run whatever `fail_on` is; nothing clears the flag.
    if (level == CheckLevel::kError || options_.fail_on == CheckLevel::kWarning) failed_ = true;
  }
  return {};
}

}  // namespace tallymap
