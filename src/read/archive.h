// The archives that maps are released in, opened in place: id's pak (a
// directory of 64-byte entries at the end, Quake's common.c), and zip,
// which a .pk3 is (PKWARE's APPNOTE: stored and deflated members, data
// descriptors, ZIP64, names in UTF-8 or CP437). The directory is read in
// this project's own code; a deflated member is inflated with zlib
// (read/inflate.h). Nothing is ever written into an archive.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "read/inflate.h"
#include "read/map_input.h"

namespace tallymap {

// An archive's kind by its name's end, in any case: .pak, or .zip and .pk3.
enum class ArchiveKind { kNone, kPak, kZip };
ArchiveKind archive_kind(std::string_view name);

// Whether a member's name ends in .bsp or .map, in any case: a map that
// is counted as if it stood loose.
bool is_map_member(std::string_view name);

// The most that a member's sizes and offsets may reach: a compiled map's
// offsets reach 2 GiB, and so may no member.
constexpr std::uint64_t kMaxMemberBytes = std::uint64_t{1} << 31;

// A member that inflates to more than this many times its stored size,
// and past kBombBytes, is refused before it is inflated.
constexpr std::uint64_t kBombRatio = 1000;
constexpr std::uint64_t kBombBytes = std::uint64_t{64} << 20;

// A member as its archive's directory gives it.
struct ArchiveMember {
  std::string name;               // UTF-8: a zip's CP437 name turned into UTF-8
  std::uint64_t header_offset = 0;  // a zip's local header; a pak's data
  std::uint64_t stored_size = 0;  // the bytes it takes in the archive
  std::uint64_t size = 0;         // its bytes once inflated
  std::uint32_t crc = 0;          // a zip's CRC-32 of them
  bool has_crc = false;
  std::uint16_t method = 0;  // a zip's: 0 stored, 8 deflated; a pak's are stored
  bool encrypted = false;
};

// The members of the archive in `file`, which is read with read_at and
// whose size is known, in the archive's own order. Fails, with the reason,
// on a cut directory, an entry past the archive's end, members whose data
// overlap (or loop back on the directory), and a size past kMaxMemberBytes.
Expected<std::vector<ArchiveMember>> read_archive_directory(const MapFile& file, ArchiveKind kind);

// Why a member cannot be read, before any of it is: an encrypted one, one
// stored by a method other than stored or deflated, and a bomb. Empty when
// it can be.
Failure member_refusal(const ArchiveMember& member);

// A member's bytes, read as a map file is: a stored member where its bytes
// stand, a deflated one inflated in order (a read before what was already
// given inflates again from the start). A member read in order to its end
// is checked against its CRC-32 and its size.
struct MemberFile {
  const MapFile* archive = nullptr;
  ArchiveMember member;
  std::uint64_t data_offset = 0;  // where its stored bytes begin in the archive

  // A deflated member's state: the stored bytes taken, the bytes given,
  // and the CRC-32 of those given from the start.
  Inflater inflater;
  std::vector<char> input;
  std::size_t input_next = 0;
  std::size_t input_end = 0;
  std::uint64_t stored_taken = 0;
  std::uint64_t given = 0;
  bool ended = false;
  std::uint32_t crc = 0;
  bool crc_whole = true;  // every byte from the start went through crc
};

// Opens `member` of `archive` (a zip's local header read for where its
// data begins), refusing what member_refusal refuses.
Done open_member(MemberFile& file, const MapFile& archive, const ArchiveMember& member);

// The member as a MapFile, whose context is `file`: its size is known.
MapFile member_map_file(MemberFile& file);

// An archive held in memory, as an archive inside another is once it is
// inflated: read where its bytes stand, as a file is.
struct HeldArchive {
  std::string bytes;
};
MapFile held_map_file(const HeldArchive& archive);

// Held bytes read in order too, as a map's are: a member held whole.
struct HeldReader {
  const HeldArchive* held = nullptr;
  std::size_t next = 0;
};
MapFile held_map_file(HeldReader& reader);

// The whole of a member, inflated or read, for an archive inside another:
// checked against its CRC-32.
Expected<HeldArchive> hold_member(const MapFile& archive, const ArchiveMember& member);

}  // namespace tallymap
