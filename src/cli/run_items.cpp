#include "cli/run_items.h"

#include <cstring>
#include <optional>
#include <utility>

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

// An inner archive inflated or read whole, refused when it is the
// archive it stands in.
Expected<HeldArchive> hold_inner(const MapFile& archive, const ArchiveMember& member) {
  Expected<HeldArchive> held = hold_member(archive, member);
  if (!held) return held;
  Expected<bool> itself = is_the_archive(archive, *held);
  if (!itself) return itself.failure();
  if (*itself) return Failure(FailureCode::kArchiveHoldsItself, 0, member.name);
  return held;
}

}  // namespace

int InnerArchives::add(int maps, std::shared_ptr<const HeldArchive> held) {
  const int id = turns_.add(maps);
  // Only the first is kept from its directory: it is served first, and a
  // later one kept would wait, held, through the maps of those before it.
  first_ = id == 0 ? std::move(held) : nullptr;
  return id;
}

Expected<std::shared_ptr<const HeldArchive>> InnerArchives::hold(const RunItem& item) {
  const int id = item.place.inner_id;
  return turns_.take(id, [&]() -> Expected<std::shared_ptr<const HeldArchive>> {
    if (id == 0 && first_) return std::exchange(first_, nullptr);
    FileSource source;
    MapFile archive;
    Done opened = open_archive_file(item.argument, source, archive);
    Expected<HeldArchive> held =
        opened ? hold_inner(archive, item.place.inner_member) : Expected<HeldArchive>(opened.failure());
    if (!held) return held.failure();
    return std::make_shared<const HeldArchive>(std::move(*held));
  });
}

InnerUse::InnerUse(InnerArchives* archives, const RunItem& item)
    : archives_(item.place.inner_id >= 0 ? archives : nullptr),
      item_(item),
      held_(std::shared_ptr<const HeldArchive>()) {
  if (archives_ != nullptr) held_ = archives_->hold(item);
}

InnerUse::~InnerUse() {
  if (archives_ != nullptr) archives_->done(item_);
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
    // A stored one is read where it stands; a deflated one is inflated
    // whole, for its directory and again at its maps' turn unless kept.
    std::shared_ptr<const HeldArchive> held;
    MemberFile stored;
    MapFile inner_file;
    Done readable = member.method == 8 ? Done() : open_member(stored, file, member);
    if (readable && member.method == 8) {
      Expected<HeldArchive> inflated = hold_inner(file, member);
      if (inflated) {
        held = std::make_shared<const HeldArchive>(std::move(*inflated));
      } else {
        readable = inflated.failure();
      }
    }
    if (readable) inner_file = held ? held_map_file(*held) : member_map_file(stored);
    Expected<std::vector<ArchiveMember>> inner =
        readable ? read_archive_directory(inner_file, member_kind) : Expected<std::vector<ArchiveMember>>(readable.failure());
    if (!inner) {
      RunItem failed = archive_item(argument + "/" + member.name);
      failed.argument = argument;
      failed.failure = inner.failure();
      items.push_back(std::move(failed));
      continue;
    }
    int maps = 0;
    for (const ArchiveMember& inner_member : *inner) maps += is_map_member(inner_member.name) ? 1 : 0;
    const int inner_id = member.method == 8 && maps > 0 ? held_inner.add(maps, std::move(held)) : -1;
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
      item.place.inner_id = inner_id;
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
