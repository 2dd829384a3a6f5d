#include "cli/run.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli/console.h"
#include "cli/map_pipeline.h"
#include "cli/names.h"
#include "cli/options.h"
#include "os/output_file.h"
#include "os/processors.h"
#include "check/check_sink.h"
#include "output/html_page.h"
#include "output/json_document.h"
#include "output/report_sink.h"
#include "output/run_summary.h"
#include "work/ordered_work.h"

namespace tallymap {
namespace {

// How many maps the run's threads may handle ahead of the one being
// finished, a multiple of the threads: enough to keep them busy while one
// map is slow, few enough that memory holds only those.
constexpr std::size_t kMapsAheadPerJob = 2;
// The run's own outputs that are written through a temporary file: the
// data output.
constexpr int kRunOutputFiles = 1;
// What the spawn points of the maps on threads may hold, besides those of
// the map whose turn it is: a run of many maps of a million spawn points
// each would otherwise hold every list in flight. The allowance is some
// 20,000 spawn points at their widest, far more than a map made for play
// holds; the tickets and the budget were chosen on 16 maps of a million
// each (bench/NOTES.md).
constexpr BudgetLimits kSpawnLimits{std::size_t{256} << 10, 8, std::size_t{40} << 20};
// Threads that handle maps besides the scanning ones: a map whose report
// waits on the disk holds no scanning slot, and another map is scanned
// meanwhile. As many as the syncs that may be in flight.
constexpr int kSettlingThreads = kSyncsAtOnce;
// Every map in flight may hold its report's temporary file, and an
// interruption must find each in a slot.
static_assert(output_file_system::kTemporarySlots >=
                  int{kMapsAheadPerJob} * kMaxJobs + kSettlingThreads + kRunOutputFiles,
              "a temporary file in flight without a slot would outlive an interruption");

// The data output's sink on standard output.
Done write_standard_output(void*, const char* data, std::size_t size) {
  if (std::fwrite(data, 1, size, stdout) == size) return {};
  return Failure(FailureCode::kStandardOutputNotWritten, errno);
}

// Where an output of the whole run named on the command line goes: its
// file, or the standard output for "-".
OutputTarget output_target(const std::string& name) {
  OutputTarget target;
  if (name == kStandardOutput) {
    target.shown = "standard output";
    target.write = write_standard_output;
  } else {
    target.file = name;
    target.shown = printable(name);
  }
  return target;
}

// The run's outputs, in the order in which each map is given to them.
std::vector<std::unique_ptr<Sink>> make_sinks(const Options& options, CheckSink*& checks) {
  std::vector<std::unique_ptr<Sink>> sinks;
  // A check writes no report: a CI's run leaves the maps' folder as it was.
  if (options.write_reports && !options.check) sinks.push_back(make_report_sink());
  checks = nullptr;
  if (options.check) {
    auto sink = std::make_unique<CheckSink>(options.check_options, [](const std::string& line) { say_text(line.c_str()); });
    checks = sink.get();
    sinks.push_back(std::move(sink));
  }
  if (options.json) {
    sinks.push_back(make_json_sink(output_target(options.json_file), TALLYMAP_VERSION, options.check, options.html));
  }
  if (options.html) sinks.push_back(make_html_sink(output_target(options.html_file)));
  if (options.summary) sinks.push_back(make_summary_sink([](const std::string& text) { say_text(text.c_str()); }));
  return sinks;
}

// The maps of the run, handled in order: on several threads, each map on
// one, when there are several maps; a single map may use them all for its
// chunks. The console, the reports and the data output are then as one
// thread's: each map is finished in turn.
bool process_maps(const std::vector<RunItem>& items, RunFiles& run, const MapOptions& options,
                  const std::vector<Sink*>& sinks, RunTally& tally) {
  const bool on_threads = options.jobs > 1 && items.size() > 1;
  MapOptions map_options = options;
  if (on_threads) {
    map_options.jobs = 1;
    map_options.reads_ahead = false;
  }
  const RunFiles seen_by_threads = files_for_threads(run);
  struct Handled {
    std::unique_ptr<MapInFlight> map;
    ConsoleLines lines;  // kept on a thread, given out in turn
  };
  std::vector<Handled> maps(items.size());
  bool all_done = true;
  Slots scanning(options.jobs);
  OrderedBudget spawn_budget(kSpawnLimits);
  if (on_threads) map_options.spawn_budget = &spawn_budget;
  const int threads = on_threads ? options.jobs + kSettlingThreads : 1;
  run_ordered(
      {items.size(), threads,
       kMapsAheadPerJob * static_cast<std::size_t>(options.jobs) + std::size_t{kSettlingThreads}},
      [&](int, std::size_t i) {
        maps[i].map = map_in_flight_for(items[i], map_options.jobs);
        maps[i].map->index = i;
        if (!on_threads) {
          // One at a time: each map's console lines as they happen.
          handle_map(*maps[i].map, items[i], map_options, run, sinks);
          return;
        }
        maps[i].map->ahead = true;
        ConsoleCapture capture(maps[i].lines);
        handle_map(*maps[i].map, items[i], map_options, seen_by_threads, sinks, &scanning);
      },
      [&](std::size_t i) {
        all_done = finish_map(*maps[i].map, run, sinks, tally, on_threads ? &maps[i].lines : nullptr) && all_done;
        spawn_budget.release(i);
        maps[i] = Handled{};
        spawn_budget.turn_reached(i + 1);
        return true;
      });
  return all_done;
}

// Each map on its own, in order; a failing map does not stop the others.
// Every output gets every map's counts or error.
int process_run(const Options& options) {
  const std::vector<std::string> maps = expand_map_arguments(options.maps);
  // Each argument's maps and their names, derived once for the lookup and
  // the map's turn: an archive's from its directory.
  InnerArchives inner_archives;
  const std::vector<RunItem> items = run_items(maps, inner_archives);
  RunFiles run = find_run_maps(items);
  CheckSink* checks = nullptr;
  std::vector<std::unique_ptr<Sink>> owned = make_sinks(options, checks);
  std::vector<Sink*> sinks;
  for (const std::unique_ptr<Sink>& sink : owned) sinks.push_back(sink.get());
  for (Sink* sink : sinks) {
    Done started = sink->start(run);
    if (!started) {
      say_failure(started.failure(), sink->shown(), sink->shown());
      return kFailureStatus;
    }
  }
  MapOptions map_options;
  map_options.inner_archives = &inner_archives;
  if (options.game_given) map_options.game = options.game;
  for (const Sink* sink : sinks) map_options.needs = map_options.needs | sink->needs();
  map_options.checks = options.check_options;
  map_options.jobs = options.jobs > 0 ? options.jobs : std::min(available_processors(), kMaxJobs);
  RunTally tally;
  bool all_done = process_maps(items, run, map_options, sinks, tally);
  for (Sink* sink : sinks) {
    Done finished = sink->finish(tally);
    if (!finished) {
      say_failure(finished.failure(), sink->shown(), sink->shown());
      all_done = false;
    }
  }
  if (!all_done) return kFailureStatus;
  return checks != nullptr && checks->failed() ? kCheckFailedStatus : kSuccessStatus;
}

// The status of a request, once its console lines are out.
int status_of(Request request, const Options& options, const ClosedStreams& closed) {
  switch (request) {
    case Request::kHelp: say_text(help_text()); return kSuccessStatus;
    case Request::kVersion: say("tallymap %s\n", TALLYMAP_VERSION); return kSuccessStatus;
    case Request::kMaps: break;
    default: {
      const char* reason = option_error_reason(request);
      say_banner();
      // A known option says what its value lacks; an unknown one, that it is.
      if (request == Request::kUnknownOption) {
        say(kUnknownOptionMessage, options.option);
      } else {
        say_text(message_line(kOptionMessage, options.option, reason).c_str());
      }
      say_text(kUsageMessage);
      explain(options.option, (std::string(reason) + "; try tallymap --help").c_str());
      return kFailureStatus;
    }
  }
  // Standard output holds only the document; one that was closed at start
  // would take it to the null device, and it would be lost.
  // The same for the picture.
  if ((options.json && options.json_file == kStandardOutput) || (options.html && options.html_file == kStandardOutput)) {
    if (closed.output) {
      say_failure(Failure(FailureCode::kStandardOutputClosed), "", "standard output");
      return kFailureStatus;
    }
    send_console_to_standard_error();
  }
  // A check's lines are its findings alone, for the tools that read them.
  if (!options.check) say_banner();
  if (options.maps.empty()) {
    say_text(kUsageMessage);
    explain("no map file", "a map file name is needed; try tallymap --help");
    return kFailureStatus;
  }
  return process_run(options);
}

}  // namespace

int run_tallymap(const std::vector<std::string>& arguments, const ClosedStreams& closed) {
  Options options;
  int status = status_of(read_arguments(arguments, options), options, closed);
  // Console lines that never arrived make no success; the reports stay.
  Done console = console_written();
  if (!console) {
    say_failure(console.failure(), "", "standard output");
    return kFailureStatus;
  }
  return status;
}

}  // namespace tallymap
