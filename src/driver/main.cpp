#include "driver/run.h"
#include "platform/file_lookup.h"

int main(int argc, char** argv) { return tallymap::run_tallymap(tallymap::program_arguments(argc, argv)); }
