// The program's entry, called by the system's own entry point
// (entry_posix.cpp: main; entry_windows.cpp: wmain) with the arguments
// after the program's name, as UTF-8. Its result is the exit status.
#pragma once

#include <string>
#include <vector>

namespace tallymap {

int program_main(const std::vector<std::string>& arguments);

}  // namespace tallymap
