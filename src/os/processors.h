// How many processors this process may run on: the threads a run uses by
// default.
#pragma once

namespace tallymap {

// At least 1. On Linux the process's affinity mask, which taskset and
// container limits narrow, not every processor of the machine.
int available_processors();

}  // namespace tallymap
