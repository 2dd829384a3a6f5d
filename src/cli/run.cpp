#include "cli/run.h"

#include <string>
#include <vector>

#include "cli/console.h"
#include "cli/process_map.h"

namespace tallymap {
namespace {

constexpr char kHelpText[] =
    "Usage: tallymap [--] <map file>...\n"
    "\n"
    "Counts what each level map places in each play mode (EASY, MED, HARD, DM):\n"
    "monsters, ammunition, health and armour, artifacts and weapons, with the\n"
    "deathmatch spawn points, coop spawns and secrets. The report for\n"
    "maps/tower.map is written beside it, to maps/tower.lev, as CP437 text for\n"
    "the printer; view it with: iconv -f CP437 -t UTF-8 maps/tower.lev\n"
    "\n"
    "Options:\n"
    "  -h, --help     show this text and exit\n"
    "      --version  show the version and exit\n"
    "  --             end the options: every later argument is a map\n"
    "\n"
    "The exit status is 0 when every map got its report, 255 otherwise.\n"
    "The manual page tells the rest: man tallymap (in the source tree:\n"
    "man -l docs/tallymap.1).\n";

enum class Request { kMaps, kHelp, kVersion, kUnknownOption };

// Options stand before a "--"; every other argument, and "-" alone, is a
// map. The first option decides.
Request read_arguments(const std::vector<std::string>& arguments, std::vector<std::string>& maps,
                       std::string& option) {
  bool options_ended = false;
  for (const std::string& argument : arguments) {
    if (options_ended || argument.size() < 2 || argument[0] != '-') {
      maps.push_back(argument);
    } else if (argument == "--") {
      options_ended = true;
    } else if (argument == "-h" || argument == "--help") {
      return Request::kHelp;
    } else if (argument == "--version") {
      return Request::kVersion;
    } else {
      option = argument;
      return Request::kUnknownOption;
    }
  }
  return Request::kMaps;
}

}  // namespace

namespace {

// The status of a request, once its console lines are out.
int status_of(Request request, const std::vector<std::string>& maps, const std::string& option) {
  switch (request) {
    case Request::kHelp: say_text(kHelpText); return kSuccessStatus;
    case Request::kVersion: say("tallymap %s\n", TALLYMAP_VERSION); return kSuccessStatus;
    case Request::kUnknownOption:
      say_banner();
      say(kUnknownOptionMessage, option);
      say_text(kUsageMessage);
      explain(option, "unknown option; try tallymap --help");
      return kFailureStatus;
    case Request::kMaps: break;
  }
  say_banner();
  if (maps.empty()) {
    say_text(kUsageMessage);
    explain("no map file", "a map file name is needed; try tallymap --help");
    return kFailureStatus;
  }
  // Each map on its own, in order; a failing map does not stop the others.
  RunFiles run = find_run_maps(maps);
  bool all_written = true;
  for (const std::string& map : maps) all_written = process_map(map, run) && all_written;
  return all_written ? kSuccessStatus : kFailureStatus;
}

}  // namespace

int run_tallymap(const std::vector<std::string>& arguments) {
  std::vector<std::string> maps;
  std::string option;
  int status = status_of(read_arguments(arguments, maps, option), maps, option);
  // Console lines that never arrived make no success; the reports stay.
  return console_written() ? status : kFailureStatus;
}

}  // namespace tallymap
