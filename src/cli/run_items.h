// The maps of a run, in the order of the command line: each map file an
// argument names, and each map inside an archive that an argument names
// (.pak, .pk3, .zip), in the archive's own order, a .pak or .pk3 inside a
// .zip opened too. Only the archives' directories are read here; a map's
// bytes are read at its turn.
#pragma once

#include <string>
#include <vector>

#include "cli/names.h"
#include "read/archive.h"

namespace tallymap {

// Where a map stands in its archive: the archive's kind; the inner
// archive it is a member of, if any, and that archive's entry in the
// outer one; and its own entry.
struct ArchivePlace {
  ArchiveKind kind = ArchiveKind::kNone;
  bool inner = false;
  ArchiveKind inner_kind = ArchiveKind::kNone;
  ArchiveMember inner_member;
  ArchiveMember member;
};

struct RunItem {
  std::string argument;  // as typed: the map's, or its archive's
  FileNames names;
  bool in_archive = false;
  ArchivePlace place;
  // Told on standard error at the map's turn, before its own lines: the
  // archives inside archives that were passed over, and an archive with
  // no map.
  std::vector<std::string> warnings;
  // An archive whose directory cannot be read: the map's failure at its
  // turn, named as the archive.
  Failure failure;
  // An archive that holds no map, or that failed: no map is counted.
  bool no_map = false;
};

// The items of `arguments`, wildcards already expanded.
std::vector<RunItem> run_items(const std::vector<std::string>& arguments);

// Opens the archive of an item for reading where its bytes stand, or says
// why it cannot be.
Done open_archive_file(const std::string& path, FileSource& source, MapFile& file);

}  // namespace tallymap
