#include "cli/run.h"

// POSIX hands a program its arguments as bytes, which are taken as they
// are: UTF-8 on every system of today.
int main(int argc, char** argv) {
  return tallymap::run_tallymap(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
}
