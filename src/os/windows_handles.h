// Windows handles that close themselves, so that no path closes one by
// hand: a file handle (CloseHandle) and a directory search (FindClose).
#pragma once

#include <windows.h>

#include "os/files.h"

namespace tallymap {

template <BOOL(WINAPI* Close)(HANDLE)>
struct HandleTraits {
  static inline const HANDLE kNone = INVALID_HANDLE_VALUE;
  static bool valid(HANDLE handle) { return handle != INVALID_HANDLE_VALUE && handle != nullptr; }
  static void close(HANDLE handle) { Close(handle); }
};

using Handle = Owned<HANDLE, HandleTraits<CloseHandle>>;
using FindHandle = Owned<HANDLE, HandleTraits<FindClose>>;

}  // namespace tallymap
