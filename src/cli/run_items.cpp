#include "cli/run_items.h"

#include <cstring>
#include <optional>

namespace tallymap {

namespace {

// Whether `held`, a member of `archive`, is byte for byte the archive
// itself: a zip made to hold itself (a quine), whose inner copy would
// hold it again.
Expected<bool> is_the_archive(const MapFile& archive, const HeldArchive& held) {
  if (held.bytes.size() != archive.size) return false;
  char block[64 << 10];
  std::uint64_t at = 0;
  while (at < archive.size) {
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof block, archive.size - at));
    Expected<std::size_t> n = archive.read_at(archive.context, block, want, at);
    if (!n) return n.failure();
    if (*n == 0) return Failure(FailureCode::kMapShrank);
    if (std::memcmp(block, held.bytes.data() + at, *n) != 0) return false;
    at += *n;
  }
  return true;
}

}  // namespace

Expected<std::shared_ptr<const HeldArchive>> InnerArchives::hold(const std::string& path, const MapFile& archive,
                                                                 const ArchiveMember& inner) {
  const Key wanted{path, inner.header_offset};
  std::unique_lock lock(mutex_);
  for (;;) {
    if (key_ == wanted) {
      if (std::shared_ptr<const HeldArchive> held = current_.lock()) return held;
    }
    if (current_.expired()) break;
    // Another inner archive is held: the reference kept for its next maps
    // is let go (outside the lock, for its deleter takes it), then the
    // maps still reading it are waited for. Whoever held one meanwhile
    // kept it again: it is let go again.
    if (std::shared_ptr<const HeldArchive> last = std::move(kept_)) {
      lock.unlock();
      last.reset();
      lock.lock();
      continue;
    }
    released_.wait(lock);
  }
  Expected<HeldArchive> held = hold_member(archive, inner);
  if (!held) return held.failure();
  Expected<bool> itself = is_the_archive(archive, *held);
  if (!itself) return itself.failure();
  if (*itself) return Failure(FailureCode::kArchiveHoldsItself, 0, inner.name);
  std::shared_ptr<const HeldArchive> shared(new HeldArchive(std::move(*held)), [this](const HeldArchive* gone) {
    delete gone;
    std::lock_guard released(mutex_);
    released_.notify_all();
  });
  key_ = wanted;
  current_ = shared;
  kept_ = shared;
  return shared;
}

Done open_archive_file(const std::string& path, FileSource& source, MapFile& file) {
  if (!archives_built()) return Failure(FailureCode::kArchivesNotBuilt);
  Done opened = open_without_waiting(path, source);
  if (!opened) return opened;
  std::optional<std::uint64_t> size = regular_file_size(source.fd);
  // A pipe or a device has no end to read a directory back from.
  if (!size) return Failure(FailureCode::kArchiveNotAFile);
  file = MapFile{read_file_source, read_file_source_at, &source, true, *size};
  return {};
}

namespace {

// An archive as an item of its own: its failure, or the warning that it
// holds no map.
RunItem archive_item(const std::string& argument) {
  RunItem item;
  item.argument = argument;
  item.names = derive_file_names(argument);
  item.names.map_path = argument;
  item.names.map_shown = printable(argument);
  item.no_map = true;
  return item;
}

// The maps of one archive, inner archives' maps among them in place.
void add_archive_items(const std::string& argument, ArchiveKind kind, InnerArchives& held_inner,
                       std::vector<RunItem>& items) {
  FileSource source;
  MapFile file;
  Done opened = open_archive_file(argument, source, file);
  Expected<std::vector<ArchiveMember>> members =
      opened ? read_archive_directory(file, kind) : Expected<std::vector<ArchiveMember>>(opened.failure());
  if (!members) {
    RunItem failed = archive_item(argument);
    failed.failure = members.failure();
    items.push_back(std::move(failed));
    return;
  }
  const std::size_t first = items.size();
  std::vector<std::string> passed_over;
  for (const ArchiveMember& member : *members) {
    const ArchiveKind member_kind = archive_kind(member.name);
    if (is_map_member(member.name)) {
      RunItem item;
      item.argument = argument;
      item.names = member_file_names(argument, "", member.name);
      item.in_archive = true;
      item.place.kind = kind;
      item.place.member = member;
      items.push_back(std::move(item));
      continue;
    }
    if (member_kind == ArchiveKind::kNone) continue;
    // A .pak or .pk3 inside a .zip is opened too: how mods ship their maps
    // inside the zip that players download. Deeper archives are not.
    const bool opens = kind == ArchiveKind::kZip && member.name.size() >= 4 &&
                       (archive_kind(member.name) == ArchiveKind::kPak ||
                        upper_ascii(member.name.substr(member.name.size() - 4)) == ".PK3");
    if (!opens) {
      passed_over.push_back(member.name);
      continue;
    }
    Expected<std::shared_ptr<const HeldArchive>> held = held_inner.hold(argument, file, member);
    Expected<std::vector<ArchiveMember>> inner =
        held ? read_archive_directory(held_map_file(**held), member_kind)
             : Expected<std::vector<ArchiveMember>>(held.failure());
    if (!inner) {
      RunItem failed = archive_item(argument + "/" + member.name);
      failed.argument = argument;
      failed.failure = inner.failure();
      items.push_back(std::move(failed));
      continue;
    }
    for (const ArchiveMember& inner_member : *inner) {
      if (!is_map_member(inner_member.name)) {
        if (archive_kind(inner_member.name) != ArchiveKind::kNone) {
          passed_over.push_back(member.name + "/" + inner_member.name);
        }
        continue;
      }
      RunItem item;
      item.argument = argument;
      item.names = member_file_names(argument, member.name, inner_member.name);
      item.in_archive = true;
      item.place.kind = kind;
      item.place.inner = true;
      item.place.inner_kind = member_kind;
      item.place.inner_member = member;
      item.place.member = inner_member;
      items.push_back(std::move(item));
    }
  }
  if (items.size() == first) items.push_back(archive_item(argument));
  if (items.size() == first + 1 && items[first].no_map && !items[first].failure) {
    items[first].warnings.push_back("holds no map (.bsp or .map)");
  }
  for (const std::string& name : passed_over) {
    items[first].warnings.push_back("passes over " + name + ": only a .pak or .pk3 inside a .zip is opened");
  }
}

}  // namespace

std::vector<RunItem> run_items(const std::vector<std::string>& arguments, InnerArchives& inner) {
  std::vector<RunItem> items;
  for (const std::string& argument : arguments) {
    const ArchiveKind kind = archive_kind(argument);
    if (kind != ArchiveKind::kNone) {
      add_archive_items(argument, kind, inner, items);
      continue;
    }
    RunItem item;
    item.argument = argument;
    item.names = derive_file_names(argument);
    items.push_back(std::move(item));
  }
  return items;
}

}  // namespace tallymap
