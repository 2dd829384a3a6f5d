/*
 * Passes the arguments to the run and returns its status unchanged.
 */
#include "driver/run.h"
#include "platform/entry.h"

int tallymap::program_main(const std::vector<std::string>& arguments) { return run_tallymap(arguments); }
