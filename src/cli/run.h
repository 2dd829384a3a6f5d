// The spine of a run: the arguments, each map in turn, the exit status.
// The system's entry point (os/entry_*.cpp) calls run_tallymap.
#pragma once

#include <string>
#include <vector>

#include "os/files.h"

namespace tallymap {

// What the process ends with. The DOS tool ended with -1, which DOS and
// POSIX shells show as 255; Windows would show -1, so 255 it is.
constexpr int kSuccessStatus = 0;
constexpr int kFailureStatus = 255;
// --check: every map was read, and a finding is at the level that fails.
constexpr int kCheckFailedStatus = 1;

// The arguments after the program's name, as UTF-8, and the standard
// streams that were closed at start (now on the null device). Returns the
// status.
int run_tallymap(const std::vector<std::string>& arguments, const ClosedStreams& closed = {});

}  // namespace tallymap
