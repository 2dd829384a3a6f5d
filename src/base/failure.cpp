/*
 * Looks up a failure's step and reason text in a table built from the same list as the enum.
 */
#include "base/failure.h"

#include <cerrno>
#include <cstring>

namespace tallymap {
namespace {

struct FailureText {
  FailureStep step;
  const char* reason;
};

#define TALLYMAP_FAILURE_TEXT(code, step, reason) {FailureStep::step, reason},
// The kNone row comes first because text_of() indexes by the code's value: without it each code
// would get its neighbour's row.
constexpr FailureText kFailureTexts[] = {{FailureStep::kNone, ""}, TALLYMAP_FAILURES(TALLYMAP_FAILURE_TEXT)};
#undef TALLYMAP_FAILURE_TEXT

const FailureText& text_of(FailureCode code) { return kFailureTexts[static_cast<int>(code)]; }

}  // namespace

FailureStep failure_step(FailureCode code) { return text_of(code).step; }

std::string failure_reason(const Failure& failure) {
  std::string reason = text_of(failure.code).reason;
  if (reason.empty()) return std::strerror(failure.error != 0 ? failure.error : EIO);
  std::size_t at = reason.find("%s");
  // Replaced once, so a "%s" inside the detail stays.
  if (at != std::string::npos) reason.replace(at, 2, failure.detail);
  return reason;
}

}  // namespace tallymap
