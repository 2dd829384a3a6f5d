#include <windows.h>

#include "cli/run.h"
#include "os/files.h"
#include "os/windows_text.h"

// Windows hands a program its arguments in UTF-16; the narrow argv would be
// in the ANSI code page and lose every letter outside it. Built with
// -municode, so that the C runtime calls wmain.
int wmain(int argc, wchar_t** argv) {
  const tallymap::ClosedStreams closed = tallymap::open_missing_standard_streams();
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(tallymap::utf8_from_wide(argv[i]));
  return tallymap::run_tallymap(arguments, closed);
}
