// The checks as a sink of the run (--check): each map's findings, found on
// its thread and told in the order of the maps, one a line.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "check/map_checks.h"
#include "output/sink.h"

namespace tallymap {

class CheckSink : public Sink {
 public:
  // `show` takes each finding's line, its end included.
  CheckSink(const CheckOptions& options, std::function<void(const std::string&)> show);
  // The map's findings, and a console of them alone.
  Needs needs() const override;
  Done take(MapInFlight& map, RunFiles& run) override;
  // Whether a finding was at the level that fails the run.
  bool failed() const { return failed_; }

 private:
  CheckOptions options_;
  std::function<void(const std::string&)> show_;
  bool failed_ = false;
};

}  // namespace tallymap
