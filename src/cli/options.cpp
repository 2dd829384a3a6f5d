/*
 * Turns the words of a command line into an Options and a Request, and supplies the text for help
 * and for option errors. read_arguments walks the words once from left to right and hands option
 * values to small readers, which answer nullopt for text they don't accept. The first help,
 * version or faulty option ends the walk, so Options may then be partly filled. For an error,
 * options.option holds the argument at fault and option_error_reason finds the words for the
 * Request. help_text fills a fixed template from the game and check tables.
 */
#include "cli/options.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "work/ordered_work.h"

namespace tallymap {
namespace {

struct OptionError {
  Request request;
  const char* reason;
};
// Expands the list that also makes the Request enumerators, so an error added to that list gets
// its row here without a second edit.
#define TALLYMAP_OPTION_ERROR_ROW(name, reason) {Request::name, reason},
constexpr OptionError kOptionErrors[] = {TALLYMAP_OPTION_ERRORS(TALLYMAP_OPTION_ERROR_ROW)};
#undef TALLYMAP_OPTION_ERROR_ROW

// @GAMES@ and @CHECKS@ carry no line end of their own, since the text put in for them ends in one.
// Both must stay in the template: help_text replaces at the place find returns, and replace throws
// when that is npos.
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
    "An archive (.pak, .pk3, .zip) stands for the maps inside it, a .pak or\n"
    ".pk3 inside a .zip too: jam.zip/maps/e1.bsp writes jam.e1.lev beside it.\n"
    "\n"
    "Options:\n"
    "  --json FILE    write the counts of every map as one JSON document to\n"
    "                 FILE, or to standard output with --json - (the console\n"
    "                 lines then go to standard error)\n"
    "  --html FILE    write one HTML page with the run's table and a top-down\n"
    "                 picture of each map, per mode, to FILE (- for standard\n"
    "                 output); page.html#e1m1-hard opens at that map and mode\n"
    "  --no-lev       write no .lev report: nothing is written beside the maps\n"
    "  --summary      after the run, a table of each map's game, kill totals\n"
    "                 per mode, secrets and spawn points, with the totals\n"
    "  --game NAME    count by the rules of game NAME, whatever the maps say;\n"
    "                 else a map tells: its worldspawn's _tb_mod or _tb_def,\n"
    "                 TrenchBroom's // Game line, a Quake 2 header. Games:\n"
    "@GAMES@"
    "  --check[=IDS]  check each map instead of writing its report: a line a\n"
    "                 finding, path:line:column: level [id] message. IDS\n"
    "                 runs only those checks (a,b) or all but some (-a,-b)\n"
    "  --fail-on warning  warnings fail the check too; errors always do\n"
    "  --min-coop N   the fewest coop starts a map with any should have (3)\n"
    "  --min-deathmatch N  the same for deathmatch starts (4)\n"
    "  --min-ammo-ratio R  the least damage that a skill's ammunition deals,\n"
    "                 over its monsters' health (1.0)\n"
    "  -j, --jobs N   use up to N threads (default: the processors this run\n"
    "                 may use, at most 16); -j 1 is one thread\n"
    "  -h, --help     show this text and exit\n"
    "      --version  show the version and exit\n"
    "  --             end the options: every later argument is a map\n"
    "\n"
    "Checks (id, level, what it finds):\n"
    "@CHECKS@"
    "\n"
    "The exit status is 0 when every map got its report, 255 otherwise;\n"
    "with --check, 1 when a finding fails the check and every map was read.\n"
    "The manual page tells the rest: man tallymap (in the source tree:\n"
    "man -l docs/tallymap.1).\n";

}  // namespace

namespace {

// Text in lines of at most 78 characters, broken at spaces: the first line
// indented by two, the others by six.
std::string wrapped(const std::string& text) {
  // Counted in bytes and without the line end.
  constexpr std::size_t kWidth = 78;
  std::string out, line = "  ";
  std::size_t from = 0;
  while (from < text.size()) {
    // The min turns npos into the end of the text, so the last word is cut like the others and the
    // next start, size + 1, ends the loop.
    const std::size_t space = std::min(text.find(' ', from), text.size());
    const std::string word = text.substr(from, space - from);
    // A line of 70 bytes takes a word of 7 (70 + 1 + 7 = 78), while one of 8 starts a new line.
    // The test against 6 keeps a line that holds just the indent from being put out blank; a word
    // too long for any line stays whole.
    if (line.size() > 6 && line.size() + 1 + word.size() > kWidth) {
      out += line + "\n";
      line = "      " + word;
    } else {
      // No space is added straight after the indent, nor after an empty word, so two spaces in the
      // text come out as one.
      line += (line.back() == ' ' ? "" : " ") + word;
    }
    from = space + 1;
  }
  return out + line + "\n";
}

}  // namespace

// The text is built at the first call and kept in a static, so the pointer stays valid after the
// return and later calls cost nothing.
const char* help_text() {
  // The games' names come from the rules' own table.
  static const std::string text = [] {
    // Sixteen blanks, and each name brings one more before it: the names line up with the
    // descriptions in column 18 of the template.
    std::string games, line = "                ";
    for (int g = 0; g < kGameCount; ++g) {
      // The comma belongs to the name before it, so a line break never puts one at the start of a
      // line. The loop relies on the GameId values running from 0 without a gap.
      const std::string name = std::string(" ") + game_rules(static_cast<GameId>(g)).name + (g + 1 < kGameCount ? "," : "");
      if (line.size() + name.size() > 78) {
        games += line + "\n";
        line = "                ";
      }
      line += name;
    }
    games += line + "\n";
    std::string help = kHelpText;
    help.replace(help.find("@GAMES@"), 7, games);
    // And the checks' from theirs.
    std::string checks;
    for (const CheckRuleInfo& rule : kCheckRules) {
      checks += wrapped(std::string(rule.id) + ", " + level_name(rule.level) + ": " + rule.sentence);
    }
    help.replace(help.find("@CHECKS@"), 8, checks);
    return help;
  }();
  return text.c_str();
}

// Requests outside the error list, kMaps, kHelp and kVersion, have no row and get null.
const char* option_error_reason(Request request) {
  for (const OptionError& error : kOptionErrors) {
    if (error.request == request) return error.reason;
  }
  return nullptr;
}

namespace {

// A number of threads: 1 or more, in decimal digits; more than kMaxJobs
// is kMaxJobs.
std::optional<int> read_jobs(const std::string& text) {
  // Nine digits at most keep the number within a 32-bit int, so stoi cannot throw. The digit test
  // also turns away signs and blanks, which stoi would accept; leading zeros count towards the
  // nine.
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  int n = std::stoi(text);
  if (n < 1) return std::nullopt;
  return std::min(n, kMaxJobs);
}

// The rules that --check=IDS names: "a,b" those alone, "-a,-b" all but
// those; none given, all.
std::optional<CheckRules> read_check_rules(const std::string& list) {
  // Sets of rules with one bit each, the rule's value being the number of its bit.
  CheckRules named = 0, left_out = 0;
  std::size_t from = 0;
  // With <=, an empty list or the end after a trailing comma is still looked up, as an empty id:
  // "a," gives "a" and then "".
  while (from <= list.size()) {
    std::size_t comma = std::min(list.find(',', from), list.size());
    std::string id = list.substr(from, comma - from);
    const bool minus = !id.empty() && id[0] == '-';
    std::optional<CheckRule> rule = check_rule_named(minus ? id.substr(1) : id);
    if (!rule) return std::nullopt;
    (minus ? left_out : named) |= 1u << *rule;
    from = comma + 1;
  }
  // "-a" names nothing alone and so starts from all rules; "a,b,-b" leaves a. An exclusion wins
  // over the same id named, wherever it stands, so "a,-a" leaves no rule.
  return (named != 0 ? named : kAllCheckRules) & ~left_out;
}

// A count: 0 or more, in decimal digits.
std::optional<std::int64_t> read_count(const std::string& text) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  return std::stoll(text);
}

// A ratio as a user types it: digits, and a point and digits after them.
std::optional<double> read_ratio(const std::string& text) {
  // Only the first point splits the text: "1.2.3" leaves "2.3" as the fraction, which the digit
  // test refuses.
  const std::size_t point = text.find('.');
  const std::string whole = text.substr(0, point), fraction = point == std::string::npos ? "" : text.substr(point + 1);
  const bool digits = whole.find_first_not_of("0123456789") == std::string::npos &&
                      fraction.find_first_not_of("0123456789") == std::string::npos;
  // Either side may be empty but not both: "1." and ".5" pass, "." and "" do not. Six digits a
  // side bound what is converted.
  if (!digits || whole.size() > 6 || fraction.size() > 6 || (whole.empty() && fraction.empty())) return std::nullopt;
  double value = whole.empty() ? 0 : static_cast<double>(std::stoll(whole));
  double scale = 0.1;
  // For "0.75" this adds 7 * 0.1 and then 5 * 0.01. Reading digit by digit keeps the point a "."
  // in any locale.
  for (char c : fraction) {
    value += (c - '0') * scale;
    scale /= 10;
  }
  return value;
}

// The value of an option that takes one: "--name VALUE" or "--name=VALUE".
// False when the argument is not the option; `value` empty and `missing`
// when no value follows.
bool option_value(const std::vector<std::string>& arguments, std::size_t& i, const std::string& name,
                  std::string& value, bool& missing) {
  const std::string& argument = arguments[i];
  missing = false;
  if (argument == name) {
    if (i + 1 == arguments.size()) {
      missing = true;
      value.clear();
    } else {
      // Moves the caller's index onto the value, so that its loop does not read the value as an
      // argument. The next word is taken whatever it looks like, even with a leading "-".
      value = arguments[++i];
    }
    return true;
  }
  // The "=" is part of the prefix, so a longer option that merely begins with this name does not
  // match.
  if (argument.rfind(name + "=", 0) != 0) return false;
  value = argument.substr(name.size() + 1);
  return true;
}

}  // namespace

// Maps are appended and settings overwritten as they are met: a later -j or --min-coop replaces an
// earlier one, while --game, --json and --html are refused the second time.
Request read_arguments(const std::vector<std::string>& arguments, Options& options) {
  bool options_ended = false;
  bool missing = false;
  std::string value;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // The size test comes first, so an empty argument and "-" count as maps and argument[0] exists
    // when it is read.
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
      if (argument == "-j" || argument == "--jobs") {
        if (i + 1 == arguments.size()) {
          options.option = argument;
          return Request::kBadJobs;
        }
        value = arguments[++i];
      } else {
        // Skips "-j" (2) or "--jobs=" (7). Whatever follows -j is taken as its number, so "-jx" is
        // a bad number of threads, not an unknown option.
        value = argument.substr(argument[1] == 'j' ? 2 : 7);
      }
      std::optional<int> jobs = read_jobs(value);
      if (!jobs) {
        // `argument` still refers to the option's own word though i may have moved on to its
        // value, so the error names "-j", not the "x" after it.
        options.option = argument;
        return Request::kBadJobs;
      }
      options.jobs = *jobs;
    } else if (argument == "--check" || argument.rfind("--check=", 0) == 0) {
      // Set before the value is checked and left set on success, so a filled option is by itself
      // no sign of an error.
      options.option = argument;
      // Only the "=" form carries ids: in "--check a" the "a" is a map.
      std::optional<CheckRules> rules = argument == "--check" ? kAllCheckRules : read_check_rules(argument.substr(8));
      if (!rules) return Request::kUnknownCheck;
      options.check = true;
      options.check_options.rules = *rules;
    } else if (option_value(arguments, i, "--fail-on", value, missing)) {
      options.option = argument;
      // `missing` needs no test here or for the counts and the ratio: the value is then empty,
      // which each of them refuses.
      if (value != "warning" && value != "error") return Request::kBadLevel;
      options.check_options.fail_on = value == "warning" ? CheckLevel::kWarning : CheckLevel::kError;
    } else if (option_value(arguments, i, "--min-coop", value, missing) ||
               option_value(arguments, i, "--min-deathmatch", value, missing)) {
      options.option = argument;
      // When --min-coop does not match, option_value leaves i and value alone, so trying
      // --min-deathmatch next is sound. The argument's prefix then tells which of the two limits
      // to set.
      std::optional<std::int64_t> count = read_count(value);
      if (!count) return Request::kBadCount;
      (argument.rfind("--min-coop", 0) == 0 ? options.check_options.min_coop : options.check_options.min_deathmatch) =
          *count;
    } else if (option_value(arguments, i, "--min-ammo-ratio", value, missing)) {
      options.option = argument;
      std::optional<double> ratio = read_ratio(value);
      if (!ratio) return Request::kBadRatio;
      options.check_options.min_ammo_ratio = *ratio;
    } else if (argument == "--game" || argument.rfind("--game=", 0) == 0) {
      // --game NAME, --game=NAME
      bool joined = argument.size() > 6;
      options.option = argument;
      if (options.game_given) return Request::kGivenTwice;
      if (!joined && i + 1 == arguments.size()) return Request::kUnknownGame;
      std::optional<GameId> game = game_named(joined ? argument.substr(7) : arguments[++i]);
      if (!game) return Request::kUnknownGame;
      options.game_given = true;
      options.game = *game;
    } else if (argument == "--html" || argument.rfind("--html=", 0) == 0) {
      options.option = argument;
      if (options.html) return Request::kGivenTwice;
      // The branch is entered only for the two forms that option_value accepts, so what can fail
      // here is a value that is absent or empty.
      if (!option_value(arguments, i, "--html", value, missing) || missing || value.empty()) return Request::kMissingFile;
      options.html = true;
      options.html_file = value;
      // The same test stands under --json, because either option may come first and only the later
      // one can see both files.
      if (options.json && options.json_file == kStandardOutput && value == kStandardOutput) {
        return Request::kBothToStandardOutput;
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
      if (options.html && options.html_file == kStandardOutput && options.json_file == kStandardOutput) {
        return Request::kBothToStandardOutput;
      }
    } else {
      options.option = argument;
      return Request::kUnknownOption;
    }
  }
  // Also the answer when no map was named; options.maps is then as the caller passed it.
  return Request::kMaps;
}

}  // namespace tallymap
