// The names of a run: the map file and report file names derived from a
// command-line argument, and the lookup that finds the map under them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "os/files.h"

namespace tallymap {

struct FileNames {
  // The completed map file name, upper-cased: what the console and the
  // report show, each control byte as "?".
  std::string map_shown;
  // The completed map file name in the case it was typed.
  std::string map_path;
  // The directory part as typed, up to and including its last separator,
  // and the completed last component as typed.
  std::string map_directory;
  std::string map_component;
  // The report file name: directory kept, the completed last component's
  // extension (its last "." and what follows) replaced by ".lev", case as
  // typed.
  std::string report_path;
  // The report file name as the console shows it, each control byte as "?".
  std::string report_shown;
  // The name asks for a compiled map (it ends in .bsp, in any case).
  bool compiled = false;
  // A map in an archive: its path inside it, an inner archive's name
  // first ("ad/pak0.pak/maps/ad_azad.bsp"); empty for a map file.
  std::string member;
};

// The name rules apply to the last path component; the directory part is
// kept as it stands (and upper-cased only in the shown map file name).
FileNames derive_file_names(const std::string& argument);

// The names of a map in the archive `archive` (as typed), inside the inner
// archive `inner` when it is not empty: shown and read as ARCHIVE/MEMBER in
// the archive's own spelling, and reported beside the archive as
// ARCHIVESTEM.MAPSTEM.lev. A member's name never becomes a path: only its
// last component's stem names the report, each byte that a path or
// Windows gives a meaning (/ \ : * ? " < > | and control bytes) as "_".
FileNames member_file_names(const std::string& archive, const std::string& inner, const std::string& member);

// A name as the console and the report show it: each control byte (below
// 0x20, and 0x7F) as "?", as `ls -q` shows names, so that a name holding a
// newline or an escape cannot reach the terminal or the printer raw.
std::string printable(std::string name);

// The letters a to z turned into capitals, every other byte kept.
std::string upper_ascii(std::string text);

// Whether the last component of a map argument holds a wildcard, * or ?.
bool has_wildcards(const std::string& argument);

// The entries of the argument's folder that its last component matches,
// as a POSIX shell matches them: * any run of characters, ? one character,
// ASCII letters in either case, a leading "." only by a leading "."; each
// with the argument's folder before it, in name order (ignoring ASCII
// case, then by bytes). Empty when none matches.
std::vector<std::string> match_wildcards(const std::string& argument);

// The maps of the command line: where the shell hands wildcards over
// unexpanded (Windows), each argument that holds one stands for its
// matches; one that matches nothing stays, for its error.
std::vector<std::string> expand_map_arguments(const std::vector<std::string>& arguments);

// Opens the map under the first spelling that the lookup order finds, or
// fails as the name as typed did.
Done open_map_file(const FileNames& names, FileSource& map);

// The identity of the map that open_map_file would open, found without
// opening it: opening a FIFO and closing it again would leave its writer
// without a reader.
std::optional<FileIdentity> find_map_file(const FileNames& names);

}  // namespace tallymap
