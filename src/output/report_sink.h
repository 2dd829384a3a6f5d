// The report as a sink of the run: opened on the map's thread before its
// scan, written and synced once it is counted, put in place in the order
// of the maps.
#pragma once

#include <memory>

#include "output/sink.h"

namespace tallymap {

std::unique_ptr<Sink> make_report_sink();

}  // namespace tallymap
