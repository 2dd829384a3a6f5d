// The spine of a run: argument, names, files, phases, messages, status.
#pragma once

namespace tallymap {

// What the process ends with; the shell sees kFailureStatus as 255.
constexpr int kSuccessStatus = 0;
constexpr int kFailureStatus = -1;

int run_tallymap(int argc, char** argv);

}  // namespace tallymap
