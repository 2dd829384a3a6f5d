#include "cli/run.h"
#include "os/files.h"

// POSIX hands a program its arguments as bytes, which are taken as they
// are: UTF-8 on every system of today.
int main(int argc, char** argv) {
  const tallymap::ClosedStreams closed = tallymap::open_missing_standard_streams();
  return tallymap::run_tallymap(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), closed);
}
