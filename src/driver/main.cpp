#include "driver/run.h"

int main(int argc, char** argv) { return tallymap::run_tallymap(argc, argv); }
