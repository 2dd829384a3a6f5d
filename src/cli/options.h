// The command line: the options, the maps, and what a line asks for.
#pragma once

#include <string>
#include <vector>

#include "check/map_checks.h"
#include "rules/game_rules.h"

namespace tallymap {

// What a command line asks for: the maps, or the help or version text, or
// nothing at all for an option that is not understood. Each option error
// has its reason, told on the console's error line and on standard error.
#define TALLYMAP_OPTION_ERRORS(ERROR)                                          \
  ERROR(kUnknownOption, "unknown option")                                     \
  ERROR(kMissingFile, "needs a file name, or - for standard output")          \
  ERROR(kBadJobs, "needs a number of threads, 1 or more")                     \
  ERROR(kGivenTwice, "can be given only once")                                \
  ERROR(kUnknownGame, "needs the name of a game that tallymap --help lists")                   \
  ERROR(kUnknownCheck, "needs the IDs of checks that tallymap --help lists, each or each with a -") \
  ERROR(kBadLevel, "needs a level: warning or error")                                         \
  ERROR(kBadCount, "needs a number, 0 or more")                                                \
  ERROR(kBadRatio, "needs a ratio, such as 1 or 0.75")                                         \
  ERROR(kBothToStandardOutput, "cannot go to standard output with the other output there")

#define TALLYMAP_OPTION_ERROR_NAME(name, reason) name,
enum class Request { kMaps, kHelp, kVersion, TALLYMAP_OPTION_ERRORS(TALLYMAP_OPTION_ERROR_NAME) };
#undef TALLYMAP_OPTION_ERROR_NAME

struct Options {
  std::vector<std::string> maps;
  bool write_reports = true;
  bool summary = false;
  bool json = false;
  std::string json_file;  // kStandardOutput for standard output
  bool html = false;      // --html: the picture
  std::string html_file;  // kStandardOutput for standard output
  bool game_given = false;
  GameId game = kQuakeGame;
  bool check = false;     // --check: findings instead of reports
  CheckOptions check_options;
  int jobs = 0;           // 0: as many as the processors
  std::string option;     // the one that was not understood
};

// The name that stands for standard output (--json -).
constexpr char kStandardOutput[] = "-";

// Options stand before a "--"; every other argument, and "-" alone, is a
// map. --json takes the next argument, or the text after "--json=".
Request read_arguments(const std::vector<std::string>& arguments, Options& options);

// The usage text of --help.
const char* help_text();

// The reason of an option error, told on the console's error line and on
// standard error; null for a request that is no error.
const char* option_error_reason(Request request);

}  // namespace tallymap
