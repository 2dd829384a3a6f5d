// The report as a sink of the run: opened on the map's thread before its
// scan, written once it is counted, then synced and put in place on that
// thread when no earlier map of the run writes that file, else in the
// order of the maps.
#pragma once

#include <memory>

#include "output/sink.h"

namespace tallymap {

// How many reports are synced at once, however many threads write them,
// past which the file system gained nothing measurable (bench/NOTES.md).
// A thread whose sync would be one more waits for one to end.
constexpr int kSyncsAtOnce = 12;

std::unique_ptr<Sink> make_report_sink();

}  // namespace tallymap
