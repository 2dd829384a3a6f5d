// What the tests of the built tool share: where it is, the smallest map,
// and the console lines every run begins with.
#pragma once

#include <string>

#include "support/files.h"

namespace tallymap::testing {

// The tool under test; its path comes from the build (TALLYMAP_BINARY).
inline const std::string kBinary = TALLYMAP_BINARY;

// A map of one worldspawn entity and nothing else, in the classic layout.
inline constexpr char kMiniMap[] = "{\n\"classname\"\t\"worldspawn\"\n}\n";

// A map whose report names the file it was read from, in its message.
inline std::string map_from(const std::string& path) {
  return "{\n\"classname\" \"worldspawn\"\n\"message\" \"" + path + "\"\n}\n";
}

// A report the tool did not write, to see that it stays as it was.
inline constexpr char kOldReport[] = "an earlier report\r\n\f";

// The start of the safety and fault cases: a scratch folder holding the
// smallest map as fault.map and, when asked, a report the tool did not
// write beside it as fault.lev.
class FaultFolder : public ScratchDir {
 public:
  explicit FaultFolder(bool with_old_report = false) {
    write_file(*this / "fault.map", kMiniMap);
    if (with_old_report) write_file(*this / "fault.lev", kOldReport);
  }
};

// An empty line and the banner: the start of every console.
inline const std::string kBannerLines = "\nMARVOLAN'S STATISTICS\n";

// How the tool shows a map name: the letters a to z in capitals, written
// here apart from the tool's own code.
inline std::string shown_name(const std::string& name) {
  std::string shown;
  for (char c : name) shown += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  return shown;
}

// A map's "processing" and "...output sent to" lines.
inline std::string done_lines(const std::string& shown, const std::string& report) {
  return "processing \"" + shown + "\", please wait...\n...output sent to \"" + report + "\".\n";
}

}  // namespace tallymap::testing
