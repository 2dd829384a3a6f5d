// The maps of a run, in the order of the command line: each map file an
// argument names, and each map inside an archive that an argument names
// (.pak, .pk3, .zip), in the archive's own order, a .pak or .pk3 inside a
// .zip opened too. Only the archives' directories are read here; a map's
// bytes are read at its turn.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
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

// The inner archives of a run (a mod's pak inside its zip), each held
// whole once it is inflated, for their directory and then their maps:
// the last one is kept for the maps that come next, and the maps that
// read it share it. One is held at a time: a map of the next waits until
// the last's maps are done with it, so that the run holds no more than
// the largest.
class InnerArchives {
 public:
  InnerArchives() = default;
  InnerArchives(const InnerArchives&) = delete;
  InnerArchives& operator=(const InnerArchives&) = delete;

  // The inner archive `inner` of the archive at `path`, read from
  // `archive`: inflated or read whole, checked against its CRC-32, and
  // refused when it holds the very archive it stands in.
  Expected<std::shared_ptr<const HeldArchive>> hold(const std::string& path, const MapFile& archive,
                                                    const ArchiveMember& inner);

 private:
  struct Key {
    std::string path;
    std::uint64_t header_offset = 0;
    bool operator==(const Key& other) const { return path == other.path && header_offset == other.header_offset; }
  };
  std::mutex mutex_;
  std::condition_variable released_;
  Key key_;
  std::weak_ptr<const HeldArchive> current_;
  std::shared_ptr<const HeldArchive> kept_;
};

// The items of `arguments`, wildcards already expanded; the inner
// archives' directories read through `inner`.
std::vector<RunItem> run_items(const std::vector<std::string>& arguments, InnerArchives& inner);

// Opens the archive of an item for reading where its bytes stand, or says
// why it cannot be.
Done open_archive_file(const std::string& path, FileSource& source, MapFile& file);

}  // namespace tallymap
