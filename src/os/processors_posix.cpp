/*
 * Counts usable processors, from the affinity mask before the online count.
 */
#include "os/processors.h"

#include <sched.h>
#include <unistd.h>

namespace tallymap {

int available_processors() {
#if defined(__linux__)
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    int count = CPU_COUNT(&set);
    if (count > 0) return count;
  }
#endif
  // Also reached when the kernel's mask outgrows cpu_set_t.
  long online = sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<int>(online) : 1;
}

}  // namespace tallymap
