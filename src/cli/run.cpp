#include "cli/run.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/console.h"
#include "cli/names.h"
#include "cli/process_map.h"
#include "os/processors.h"
#include "os/report_file.h"
#include "scan/map_chunks.h"
#include "work/ordered_work.h"

namespace tallymap {
namespace {

constexpr char kHelpText[] =
    "Usage: tallymap [options] [--] <map file>...\n"
    "\n"
    "Counts what each level map places in each play mode (EASY, MED, HARD, DM):\n"
    "monsters, ammunition, health and armour, artifacts and weapons, with the\n"
    "deathmatch spawn points, coop spawns and secrets. The report for\n"
    "maps/tower.map is written beside it, to maps/tower.lev, as CP437 text for\n"
    "the printer; view it with: iconv -f CP437 -t UTF-8 maps/tower.lev\n"
    "A compiled map is read from its entities: maps/e1m1.bsp (a name ending\n"
    "in .bsp is taken as it stands) writes maps/e1m1.lev.\n"
    "\n"
    "Options:\n"
    "  --json FILE    write the counts of every map as one JSON document to\n"
    "                 FILE, or to standard output with --json - (the console\n"
    "                 lines then go to standard error)\n"
    "  --no-lev       write no .lev report: nothing is written beside the maps\n"
    "  --summary      after the run, a table of each map's monsters per play\n"
    "                 mode, secrets and spawn points, with the totals\n"
    "  -j, --jobs N   use up to N threads (default: the processors this run\n"
    "                 may use, at most 16); -j 1 is one thread\n"
    "  -h, --help     show this text and exit\n"
    "      --version  show the version and exit\n"
    "  --             end the options: every later argument is a map\n"
    "\n"
    "The exit status is 0 when every map got its report, 255 otherwise.\n"
    "The manual page tells the rest: man tallymap (in the source tree:\n"
    "man -l docs/tallymap.1).\n";

// What a command line asks for: the maps, or the help or version text, or
// nothing at all for an option that is not understood. Each option error
// has its reason, told on the console's error line and on standard error.
#define TALLYMAP_OPTION_ERRORS(ERROR)                                          \
  ERROR(kUnknownOption, "unknown option")                                     \
  ERROR(kMissingFile, "needs a file name, or - for standard output")          \
  ERROR(kBadJobs, "needs a number of threads, 1 or more")                     \
  ERROR(kGivenTwice, "can be given only once")

#define TALLYMAP_OPTION_ERROR_NAME(name, reason) name,
enum class Request { kMaps, kHelp, kVersion, TALLYMAP_OPTION_ERRORS(TALLYMAP_OPTION_ERROR_NAME) };
#undef TALLYMAP_OPTION_ERROR_NAME

struct OptionError {
  Request request;
  const char* reason;
};
#define TALLYMAP_OPTION_ERROR_ROW(name, reason) {Request::name, reason},
constexpr OptionError kOptionErrors[] = {TALLYMAP_OPTION_ERRORS(TALLYMAP_OPTION_ERROR_ROW)};
#undef TALLYMAP_OPTION_ERROR_ROW

const OptionError* option_error(Request request) {
  for (const OptionError& error : kOptionErrors) {
    if (error.request == request) return &error;
  }
  return nullptr;
}

struct Options {
  std::vector<std::string> maps;
  bool write_reports = true;
  bool summary = false;
  bool json = false;
  std::string json_file;  // "-" for standard output
  int jobs = 0;           // 0: as many as the processors
  std::string option;     // the one that was not understood
};

constexpr char kStandardOutput[] = "-";

// A number of threads: 1 or more, in decimal digits; more than kMaxJobs
// is kMaxJobs.
bool read_jobs(const std::string& text, int& jobs) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  int n = std::stoi(text);
  if (n < 1) return false;
  jobs = std::min(n, kMaxJobs);
  return true;
}

// Options stand before a "--"; every other argument, and "-" alone, is a
// map. --json takes the next argument, or the text after "--json=".
Request read_arguments(const std::vector<std::string>& arguments, Options& options) {
  bool options_ended = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (options_ended || argument.size() < 2 || argument[0] != '-') {
      options.maps.push_back(argument);
    } else if (argument == "--") {
      options_ended = true;
    } else if (argument == "-h" || argument == "--help") {
      return Request::kHelp;
    } else if (argument == "--version") {
      return Request::kVersion;
    } else if (argument == "--no-lev") {
      options.write_reports = false;
    } else if (argument == "--summary") {
      options.summary = true;
    } else if (argument.rfind("-j", 0) == 0 || argument == "--jobs" || argument.rfind("--jobs=", 0) == 0) {
      // -j N, -jN, --jobs N, --jobs=N
      std::string value;
      if (argument == "-j" || argument == "--jobs") {
        if (i + 1 == arguments.size()) {
          options.option = argument;
          return Request::kBadJobs;
        }
        value = arguments[++i];
      } else {
        value = argument.substr(argument[1] == 'j' ? 2 : 7);
      }
      if (!read_jobs(value, options.jobs)) {
        options.option = argument;
        return Request::kBadJobs;
      }
    } else if (argument == "--json" || argument.rfind("--json=", 0) == 0) {
      bool joined = argument.size() > 6;
      options.option = argument;
      // One run writes one document: a second --json would drop the first.
      if (options.json) return Request::kGivenTwice;
      if (!joined && i + 1 == arguments.size()) return Request::kMissingFile;
      options.json = true;
      options.json_file = joined ? argument.substr(7) : arguments[++i];
      if (options.json_file.empty()) return Request::kMissingFile;
    } else {
      options.option = argument;
      return Request::kUnknownOption;
    }
  }
  return Request::kMaps;
}

// The JSON document's sink on standard output.
bool write_standard_output(void*, const char* data, std::size_t size) {
  return std::fwrite(data, 1, size, stdout) == size;
}

// The console lines of a data output that cannot be written.
void say_data_output_failed(const char* message, const std::string& name, const std::string& reason) {
  std::string shown = printable(name);
  say(message, shown);
  explain(shown, reason.c_str());
}

// Each map on its own, in order; a failing map does not stop the others.
// The data output, when asked for, gets every map's counts or error.
int process_run(const Options& options) {
  const std::vector<std::string> maps = expand_map_arguments(options.maps);
  RunFiles run = find_run_maps(maps);
  RunOutput output;
  MapOptions map_options;
  map_options.write_reports = options.write_reports;
  map_options.counts_classes = options.json || options.summary;
  map_options.keeps_spawn_points = options.json;
  map_options.jobs = options.jobs > 0 ? options.jobs : std::min(available_processors(), kMaxJobs);
  std::vector<SummaryLine> summary;
  if (options.summary) output.summary = &summary;

  // The document is replaced whole or not at all, as a report is, and it
  // may not replace a map of the run either.
  bool to_file = options.json && options.json_file != kStandardOutput;
  ReportFile json_file;
  JsonDocument document;
  if (to_file) {
    int error = 0;
    ReportOpen opened = open_report_file(options.json_file, run.maps, json_file, error);
    if (opened != ReportOpen::kOpened) {
      say_data_output_failed(kWritingMessage, options.json_file,
                             report_open_reason(opened, error, "is a map of this run"));
      return kFailureStatus;
    }
    run.outputs.push_back(run_output(json_file, "is the data output of this run"));
  }
  if (options.json) {
    open_json_document(document, to_file ? write_report_file : write_standard_output,
                       to_file ? static_cast<void*>(&json_file) : nullptr, TALLYMAP_VERSION);
    output.json = &document;
  }

  bool all_written = process_maps(maps, run, map_options, output);

  if (options.json) {
    bool written = close_json_document(document, output.tally);
    if (to_file) {
      int error = json_file.write_error;
      if (!written || !commit_report_file(json_file, error)) {
        say_data_output_failed(kWriteFailedMessage, options.json_file, std::strerror(error != 0 ? error : EIO));
        all_written = false;
      }
    }
  }
  if (options.summary) say_text(format_run_summary(summary, output.tally).c_str());
  return all_written ? kSuccessStatus : kFailureStatus;
}

// The status of a request, once its console lines are out.
int status_of(Request request, const Options& options, const ClosedStreams& closed) {
  switch (request) {
    case Request::kHelp: say_text(kHelpText); return kSuccessStatus;
    case Request::kVersion: say("tallymap %s\n", TALLYMAP_VERSION); return kSuccessStatus;
    case Request::kMaps: break;
    default: {
      const OptionError& error = *option_error(request);
      say_banner();
      // A known option says what its value lacks; an unknown one, that it is.
      if (request == Request::kUnknownOption) {
        say(kUnknownOptionMessage, options.option);
      } else {
        say_text(message_line(kOptionMessage, options.option, error.reason).c_str());
      }
      say_text(kUsageMessage);
      explain(options.option, (std::string(error.reason) + "; try tallymap --help").c_str());
      return kFailureStatus;
    }
  }
  // Standard output holds only the document; one that was closed at start
  // would take it to the null device, and it would be lost.
  if (options.json && options.json_file == kStandardOutput) {
    if (closed.output) {
      explain("standard output", "closed");
      return kFailureStatus;
    }
    send_console_to_standard_error();
  }
  say_banner();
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
  return console_written() ? status : kFailureStatus;
}

}  // namespace tallymap
