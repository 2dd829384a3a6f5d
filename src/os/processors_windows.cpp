/*
 * Counts the affinity mask's processors, falling back on the system's count.
 */
#include "os/processors.h"

#include <windows.h>

namespace tallymap {

int available_processors() {
  DWORD_PTR process = 0, system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0) {
    int count = 0;
    // Each pass clears the lowest set bit: 0b1011 takes three passes.
    for (; process != 0; process &= process - 1) ++count;
    return count;
  }
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwNumberOfProcessors > 0 ? static_cast<int>(info.dwNumberOfProcessors) : 1;
}

}  // namespace tallymap
