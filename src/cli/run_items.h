// The maps of a run, in the order of the command line: each map file an
// argument names, and each map inside an archive that an argument names
// (.pak, .pk3, .zip), in the archive's own order, a .pak or .pk3 inside a
// .zip opened too. Only the archives' directories are read here; a map's
// bytes are read at its turn.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cli/names.h"
#include "read/archive.h"
#include "work/group_turns.h"

namespace tallymap {

// Where a map stands in its archive: the archive's kind; the inner
// archive it is a member of, if any, and that archive's entry in the
// outer one; and its own entry.
struct ArchivePlace {
  ArchiveKind kind = ArchiveKind::kNone;
  bool inner = false;
  ArchiveKind inner_kind = ArchiveKind::kNone;
  ArchiveMember inner_member;
  int inner_id = -1;  // a deflated inner archive's number in InnerArchives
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

// The deflated inner archives of a run (a mod's pak inside its zip), each
// inflated whole once for the maps inside it, which share it. They are
// served in the order of the run: the maps of one wait until every map of
// the ones before is done, so that the run holds one at a time, the
// largest at most, and none is inflated twice for its maps.
class InnerArchives {
 public:
  InnerArchives() = default;
  InnerArchives(const InnerArchives&) = delete;
  InnerArchives& operator=(const InnerArchives&) = delete;

  // For run_items, before the maps' work starts: a deflated inner
  // archive that `maps` items read, whose directory was read from `held`
  // (kept for them when no other inner archive's directory is read after
  // it); its number, in the run's order.
  int add(int maps, std::shared_ptr<const HeldArchive> held);

  // For a map of inner archive `id`, once the maps of those before are
  // done: the archive, inflated from `item`'s outer archive by the first
  // of its maps to come, or the reason it cannot be.
  Expected<std::shared_ptr<const HeldArchive>> hold(const RunItem& item);

  // A map of `item`'s inner archive is done with it, however it ended.
  void done(const RunItem& item) { turns_.done(item.place.inner_id); }

 private:
  GroupTurns<Expected<std::shared_ptr<const HeldArchive>>> turns_;
  std::shared_ptr<const HeldArchive> first_;  // the first's, from its directory
};

// One map's use of its inner archive, from before it takes a thread's
// turn at scanning to its end; nothing for any other map.
class InnerUse {
 public:
  InnerUse(InnerArchives* archives, const RunItem& item);
  ~InnerUse();
  InnerUse(const InnerUse&) = delete;
  InnerUse& operator=(const InnerUse&) = delete;
  // The held archive; empty when the map is none of an inner archive's.
  const Expected<std::shared_ptr<const HeldArchive>>& held() const { return held_; }

 private:
  InnerArchives* archives_;
  const RunItem& item_;
  Expected<std::shared_ptr<const HeldArchive>> held_;
};

// The items of `arguments`, wildcards already expanded; the inner
// archives' directories read through `inner`.
std::vector<RunItem> run_items(const std::vector<std::string>& arguments, InnerArchives& inner);

// Opens the archive of an item for reading where its bytes stand, or says
// why it cannot be.
Done open_archive_file(const std::string& path, FileSource& source, MapFile& file);

}  // namespace tallymap
