/*
 * Lists the members of pak and zip archives and hands out one member's bytes through the same
 * MapFile interface that a loose file has. A caller picks the kind by name, reads the directory
 * into ArchiveMember records, opens one into a MemberFile, and reads that through member_map_file
 * or whole through hold_member, whose result can itself be read as an archive. Offsets and sizes
 * from the archive are checked against its length before they place a read. MemberFile carries the
 * position, inflater state and running CRC between reads, so open_member must succeed before a
 * read, and the archive must outlive the MemberFile.
 */
#include "read/archive.h"

#include <algorithm>
#include <cstring>

#include "read/cp437.h"

namespace tallymap {
namespace {

// Both formats store numbers low byte first at unaligned places, so the value is built byte by
// byte: 34 12 gives 0x1234 on a host of either byte order. The unsigned view keeps a byte past
// 0x7F from being widened as a negative number.
std::uint16_t u16(const char* at) {
  const auto* b = reinterpret_cast<const unsigned char*>(at);
  return static_cast<std::uint16_t>(b[0] | b[1] << 8);
}
std::uint32_t u32(const char* at) {
  const auto* b = reinterpret_cast<const unsigned char*>(at);
  // Each byte is widened to 32 unsigned bits before its shift; as a plain int, a top byte of 0x80
  // or more shifted by 24 would run into the sign bit.
  return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
         static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}
// The low half stands first, and the high half must be widened before the shift, since shifting a
// 32-bit value by 32 is undefined.
std::uint64_t u64(const char* at) { return u32(at) | static_cast<std::uint64_t>(u32(at + 4)) << 32; }

// Only `name` is folded to lower case, and only its ASCII letters, so `end` must be passed in
// lower case. For "E1M1.BSP" and ".bsp" the comparison starts at index 8 - 4 = 4.
bool ends_with_any_case(std::string_view name, std::string_view end) {
  if (name.size() < end.size()) return false;
  for (std::size_t i = 0; i < end.size(); ++i) {
    char c = name[name.size() - end.size() + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != end[i]) return false;
  }
  return true;
}

// Reads bytes [offset, offset + size) of the archive whole, or says why
// not: a file that ends before them is cut.
Expected<std::string> read_range(const MapFile& file, std::uint64_t offset, std::size_t size, const char* what) {
  // The whole size is allocated before the first read, so a size that comes from the archive has
  // to be checked against the file's length by the caller. A size of 0 returns an empty string
  // without reading.
  std::string bytes(size, '\0');
  std::size_t got = 0;
  // One read may give fewer bytes than asked for, so reading goes on from where the last one
  // stopped. Only a read of 0 bytes counts as the end of the file.
  while (got < size) {
    Expected<std::size_t> n = file.read_at(file.context, bytes.data() + got, size - got, offset + got);
    if (!n) return n.failure();
    if (*n == 0) return Failure(FailureCode::kArchiveCut, 0, what);
    got += *n;
  }
  return bytes;
}

// A name as the document and the console take it: UTF-8 as it stands when
// it is that, else each byte past 0x7F as CP437's.
std::string member_name(std::string_view bytes, bool says_utf8) {
  if (says_utf8) return std::string(bytes);
  return cp437_to_utf8(bytes);
}

// Members whose stored bytes, from where their header stands, reach past
// the next member's or the directory's start overlap: a directory that
// points twice at one member's data, or back into itself, builds an
// archive out of nothing.
Done check_no_overlap(std::vector<std::pair<std::uint64_t, std::uint64_t>> spans) {
  std::sort(spans.begin(), spans.end());
  // Once sorted by start, comparing neighbours is enough: if each span begins at or after the end
  // of the one before, no two can overlap. Spans that touch are allowed: {0, 12}, {12, 112}, {112,
  // 200} passes, while {0, 12}, {12, 112}, {100, 200} fails at byte 100.
  for (std::size_t i = 1; i < spans.size(); ++i) {
    if (spans[i].first < spans[i - 1].second) {
      return Failure(FailureCode::kMembersOverlap, 0, "at byte " + std::to_string(spans[i].first));
    }
  }
  return {};
}

// id's pak (Quake's common.c, COM_LoadPackFile): "PACK", the directory's
// offset and length, and at the offset one 64-byte entry a member: its
// name in 56 bytes, its offset and its length.
Expected<std::vector<ArchiveMember>> read_pak_directory(const MapFile& file) {
  constexpr std::size_t kHeaderBytes = 12, kEntryBytes = 64, kNameBytes = 56;
  if (file.size < kHeaderBytes) return Failure(FailureCode::kArchiveNotKnown, 0, "pak");
  Expected<std::string> header = read_range(file, 0, kHeaderBytes, "the header");
  if (!header) return header.failure();
  if (std::memcmp(header->data(), "PACK", 4) != 0) return Failure(FailureCode::kArchiveNotKnown, 0, "pak");
  // The offset and length are taken as signed 32-bit numbers, so a value of 2 GiB or more turns
  // negative and is refused by the next check.
  const auto offset = static_cast<std::int32_t>(u32(header->data() + 4));
  const auto length = static_cast<std::int32_t>(u32(header->data() + 8));
  // The sum is made in 64 bits, where two 31-bit values cannot overflow. The length must be a
  // multiple of 64, which lets the entry loop read a full entry at every step; a length of 128
  // gives two members.
  if (offset < 0 || length < 0 || length % static_cast<std::int32_t>(kEntryBytes) != 0 ||
      static_cast<std::uint64_t>(offset) + static_cast<std::uint64_t>(length) > file.size) {
    return Failure(FailureCode::kArchiveCut, 0, "its directory reaches past its end");
  }
  Expected<std::string> directory =
      read_range(file, static_cast<std::uint64_t>(offset), static_cast<std::size_t>(length), "the directory");
  if (!directory) return directory.failure();
  std::vector<ArchiveMember> members;
  // The header and the directory take part in the overlap check as spans of their own, so a member
  // with bytes cannot claim either as its data.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> spans = {
      {0, kHeaderBytes}, {static_cast<std::uint64_t>(offset), static_cast<std::uint64_t>(offset) + length}};
  for (std::size_t at = 0; at < directory->size(); at += kEntryBytes) {
    const char* entry = directory->data() + at;
    ArchiveMember member;
    // A name shorter than its field ends at the first NUL. One that fills all 56 bytes has no NUL,
    // and find then returns the end of the field, so the name never runs on into the offset.
    const char* name_end = std::find(entry, entry + kNameBytes, '\0');
    member.name = member_name(std::string_view(entry, static_cast<std::size_t>(name_end - entry)), false);
    const auto data = static_cast<std::int32_t>(u32(entry + kNameBytes));
    const auto size = static_cast<std::int32_t>(u32(entry + kNameBytes + 4));
    if (data < 0 || size < 0 || static_cast<std::uint64_t>(data) + static_cast<std::uint64_t>(size) > file.size) {
      return Failure(FailureCode::kMemberPastEnd, 0, member.name);
    }
    member.header_offset = static_cast<std::uint64_t>(data);
    // Pak members are stored as they are, so both sizes are equal, as member_refusal demands of
    // method 0. The method stays 0 and has_crc stays false, and by the latter open_member knows
    // that no local header precedes the data.
    member.stored_size = member.size = static_cast<std::uint64_t>(size);
    // An empty member takes no bytes, so its offset may lie inside another member's data without
    // counting as an overlap.
    if (size > 0) spans.emplace_back(member.header_offset, member.header_offset + member.stored_size);
    members.push_back(std::move(member));
  }
  Done apart = check_no_overlap(std::move(spans));
  if (!apart) return apart.failure();
  return members;
}

// The zip's end records (APPNOTE 4.3.14 to 4.3.16): where its central
// directory stands and how many entries it holds, ZIP64's where the
// classic record's fields are full.
struct ZipEnd {
  std::uint64_t entries = 0;
  std::uint64_t directory_offset = 0;
  std::uint64_t directory_size = 0;
};

// The signatures are compared with what u32 reads, so this one stands in the file as the bytes 50
// 4B 05 06, "PK" and two numbers.
constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kZip64EndSignature = 0x06064b50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr std::uint32_t kCentralSignature = 0x02014b50;
constexpr std::uint32_t kLocalSignature = 0x04034b50;
// These are the fixed parts of the records. The end record's comment, and the names and extra
// fields of central and local headers, follow them and are added where they are needed.
constexpr std::size_t kEndBytes = 22, kLocatorBytes = 20, kZip64EndBytes = 56, kCentralBytes = 46, kLocalBytes = 30;

Expected<ZipEnd> read_zip_end(const MapFile& file) {
  // The end record stands last, but for a comment of up to 65535 bytes.
  if (file.size < kEndBytes) return Failure(FailureCode::kArchiveNotKnown, 0, "zip");
  // The tail is at most 22 + 65535 + 20 = 65577 bytes: the end record, its longest comment, and
  // the ZIP64 locator that stands directly before the record.
  const std::uint64_t tail_bytes = std::min<std::uint64_t>(file.size, kEndBytes + 0xFFFF + kLocatorBytes);
  const std::uint64_t tail_at = file.size - tail_bytes;
  Expected<std::string> tail = read_range(file, tail_at, static_cast<std::size_t>(tail_bytes), "its end");
  if (!tail) return tail.failure();
  std::size_t end = std::string::npos;
  // Searches backwards from the last place where a whole record fits; the test lowers i first, so
  // the body begins at size - 22.
  for (std::size_t i = tail->size() - kEndBytes + 1; i-- > 0;) {
    // The signature alone may also turn up inside a comment, so the record's comment length must
    // lead exactly to the end of the file. In a 100-byte zip without a comment, i = 78 and 78 + 22
    // + 0 = 100.
    if (u32(tail->data() + i) == kEndSignature && i + kEndBytes + u16(tail->data() + i + 20) == tail->size()) {
      end = i;
      break;
    }
  }
  if (end == std::string::npos) return Failure(FailureCode::kArchiveNotKnown, 0, "zip");
  const char* record = tail->data() + end;
  ZipEnd found;
  found.entries = u16(record + 10);
  found.directory_size = u32(record + 12);
  found.directory_offset = u32(record + 16);
  // The number of this disk and of the disk where the directory starts must both be 0, since
  // offsets are taken within this one file.
  if (u16(record + 4) != 0 || u16(record + 6) != 0) return Failure(FailureCode::kArchiveNotKnown, 0, "one-disk zip");
  const bool full = found.entries == 0xFFFF || found.directory_size == 0xFFFFFFFF || found.directory_offset == 0xFFFFFFFF;
  // A full field without a locator before the record keeps its classic value, as 65535 can be a
  // true count of entries. The test on `end` keeps the look back of 20 bytes inside the tail.
  if (full && end >= kLocatorBytes && u32(record - kLocatorBytes) == kZip64LocatorSignature) {
    const std::uint64_t zip64_at = u64(record - kLocatorBytes + 8);
    if (zip64_at + kZip64EndBytes > file.size) return Failure(FailureCode::kArchiveCut, 0, "its ZIP64 end record");
    Expected<std::string> zip64 = read_range(file, zip64_at, kZip64EndBytes, "its ZIP64 end record");
    if (!zip64) return zip64.failure();
    if (u32(zip64->data()) != kZip64EndSignature) return Failure(FailureCode::kArchiveCut, 0, "its ZIP64 end record");
    // When the ZIP64 record is there, all three values come from it, also those whose classic
    // fields were not full.
    found.entries = u64(zip64->data() + 32);
    found.directory_size = u64(zip64->data() + 40);
    found.directory_offset = u64(zip64->data() + 48);
  }
  // The offset is checked first so that the subtraction cannot wrap, and the size is compared with
  // what is left because offset + size might overflow with 64-bit values. read_zip_directory
  // relies on this when it allocates the directory.
  if (found.directory_offset > file.size || found.directory_size > file.size - found.directory_offset) {
    return Failure(FailureCode::kArchiveCut, 0, "its directory reaches past its end");
  }
  return found;
}

Expected<std::vector<ArchiveMember>> read_zip_directory(const MapFile& file) {
  Expected<ZipEnd> end = read_zip_end(file);
  if (!end) return end.failure();
  // An entry takes 46 bytes at the least: more entries than that fits are
  // a directory cut short, before any is allocated.
  if (end->entries > end->directory_size / kCentralBytes) {
    return Failure(FailureCode::kArchiveCut, 0, std::to_string(end->entries) + " entries");
  }
  Expected<std::string> directory =
      read_range(file, end->directory_offset, static_cast<std::size_t>(end->directory_size), "its directory");
  if (!directory) return directory.failure();
  std::vector<ArchiveMember> members;
  // Only the directory is entered here; each member adds its own span, counted from its local
  // header, in the loop.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> spans = {
      {end->directory_offset, end->directory_offset + end->directory_size}};
  std::size_t at = 0;
  for (std::uint64_t e = 0; e < end->entries; ++e) {
    const std::string& d = *directory;
    // `at` never passes the directory's size, because an entry is stepped over only after its
    // variable parts were found to fit; the subtraction therefore cannot wrap.
    if (d.size() - at < kCentralBytes || u32(d.data() + at) != kCentralSignature) {
      return Failure(FailureCode::kArchiveCut, 0, "entry " + std::to_string(e + 1));
    }
    const char* entry = d.data() + at;
    // Bit 0x0800 says that the name is UTF-8, and bit 0x0001 that the member is encrypted. An
    // encrypted member is still listed and is refused only when it is opened.
    const std::uint16_t flags = u16(entry + 8);
    const std::size_t name_bytes = u16(entry + 28), extra_bytes = u16(entry + 30), comment_bytes = u16(entry + 32);
    if (d.size() - at - kCentralBytes < name_bytes + extra_bytes + comment_bytes) {
      return Failure(FailureCode::kArchiveCut, 0, "entry " + std::to_string(e + 1));
    }
    ArchiveMember member;
    member.name = member_name(std::string_view(entry + kCentralBytes, name_bytes), (flags & 0x0800) != 0);
    member.method = u16(entry + 10);
    member.encrypted = (flags & 0x0001) != 0;
    member.crc = u32(entry + 16);
    member.has_crc = true;
    // The sizes come from the central directory and not from the local header, where a zip written
    // as a stream may leave them to a data descriptor after the data.
    member.stored_size = u32(entry + 20);
    member.size = u32(entry + 24);
    member.header_offset = u32(entry + 42);
    // ZIP64's extra field holds, in this order, each of the three whose
    // classic field is full (APPNOTE 4.5.3).
    const char* extra = entry + kCentralBytes + name_bytes;
    for (std::size_t x = 0; x + 4 <= extra_bytes;) {
      const std::uint16_t id = u16(extra + x), bytes = u16(extra + x + 2);
      // An extra field that claims more than the entry has left ends the walk through the extra
      // fields, but the entry is kept with the values read so far.
      if (x + 4 + bytes > extra_bytes) break;
      if (id == 0x0001) {
        const char* field = extra + x + 4;
        std::size_t left = bytes;
        // Takes the next 8 bytes only for a value whose classic field is full; the others have no
        // place in the extra field. If only header_offset is full, the first two calls take
        // nothing and the third reads the field's first 8 bytes. The order of the calls is
        // therefore part of the format.
        auto take = [&](std::uint64_t& value) {
          if (value != 0xFFFFFFFF) return;
          if (left < 8) return;
          value = u64(field);
          field += 8;
          left -= 8;
        };
        take(member.size);
        take(member.stored_size);
        take(member.header_offset);
      }
      x += 4 + bytes;
    }
    // Checked in steps, each subtraction allowed by the test before it, so that 64-bit values from
    // a ZIP64 field cannot wrap around.
    if (member.header_offset > file.size || kLocalBytes + name_bytes > file.size - member.header_offset ||
        member.stored_size > file.size - member.header_offset - kLocalBytes - name_bytes) {
      return Failure(FailureCode::kMemberPastEnd, 0, member.name);
    }
    // The span uses the directory's name length and leaves out the local extra field, as the local
    // header has not been read yet. open_member checks the data's bounds again with the local
    // lengths.
    spans.emplace_back(member.header_offset, member.header_offset + kLocalBytes + name_bytes + member.stored_size);
    members.push_back(std::move(member));
    at += kCentralBytes + name_bytes + extra_bytes + comment_bytes;
  }
  Done apart = check_no_overlap(std::move(spans));
  if (!apart) return apart.failure();
  return members;
}

std::string with_method(const ArchiveMember& member) {
  return member.name + " (method " + std::to_string(member.method) + ")";
}

}  // namespace

ArchiveKind archive_kind(std::string_view name) {
  if (ends_with_any_case(name, ".pak")) return ArchiveKind::kPak;
  if (ends_with_any_case(name, ".zip") || ends_with_any_case(name, ".pk3")) return ArchiveKind::kZip;
  return ArchiveKind::kNone;
}

bool is_map_member(std::string_view name) { return ends_with_any_case(name, ".bsp") || ends_with_any_case(name, ".map"); }

Expected<std::vector<ArchiveMember>> read_archive_directory(const MapFile& file, ArchiveKind kind) {
  // Checked before anything is read, so a build without archives gives the same failure for each
  // kind.
  if (!archives_built()) return Failure(FailureCode::kArchivesNotBuilt);
  switch (kind) {
    case ArchiveKind::kPak: return read_pak_directory(file);
    case ArchiveKind::kZip: return read_zip_directory(file);
    case ArchiveKind::kNone: break;
  }
  return Failure(FailureCode::kArchiveNotKnown, 0, "known");
}

// Judges by the directory's values alone and reads nothing. The order decides which reason is
// given: an encrypted member with an unknown method is reported as encrypted.
Failure member_refusal(const ArchiveMember& member) {
  if (member.encrypted) return Failure(FailureCode::kMemberEncrypted, 0, with_method(member));
  if (member.method != 0 && member.method != 8) return Failure(FailureCode::kMemberMethod, 0, with_method(member));
  // Exactly 2 GiB still passes. This limit also bounds the memory that hold_member allocates.
  if (member.size > kMaxMemberBytes || member.stored_size > kMaxMemberBytes) {
    return Failure(FailureCode::kMemberTooLarge, 0, member.name);
  }
  if (member.method == 0 && member.size != member.stored_size) return Failure(FailureCode::kMemberSize, 0, member.name);
  // Both conditions must hold, so a small member may have a high ratio. A member of 104857600
  // bytes is past the 64 MiB floor, and 104857600 / 1000 = 104857: stored in 100000 bytes it is
  // refused, in 104857 it passes.
  if (member.method == 8 && member.size > kBombBytes && member.size / kBombRatio > member.stored_size) {
    return Failure(FailureCode::kMemberBomb, 0, member.name);
  }
  return {};
}

namespace {

// The bytes of a stored member, or of a deflated one's stored data.
constexpr std::size_t kInputBytes = std::size_t{64} << 10;

// Called when the last byte has been given. A pak's member has no CRC and passes.
Done finish_whole(MemberFile& file) {
  if (file.member.has_crc && file.crc_whole && file.crc != file.member.crc) {
    return Failure(FailureCode::kMemberCrc, 0, file.member.name);
  }
  return {};
}

// Inflates on into out[0, size): how many it gave, 0 at the member's end.
Expected<std::size_t> inflate_on(MemberFile& file, char* out, std::size_t size) {
  std::size_t given = 0;
  while (given < size && !file.ended) {
    // More stored bytes are fetched only when the last ones are used up, since a fetch overwrites
    // the input buffer from its start.
    if (file.input_next == file.input_end && file.stored_taken < file.member.stored_size) {
      const std::size_t want =
          static_cast<std::size_t>(std::min<std::uint64_t>(kInputBytes, file.member.stored_size - file.stored_taken));
      Expected<std::size_t> n =
          file.archive->read_at(file.archive->context, file.input.data(), want, file.data_offset + file.stored_taken);
      if (!n) return n.failure();
      // The directory's bounds were checked against the archive's size, so no bytes here means
      // that the file has become shorter since.
      if (*n == 0) return Failure(FailureCode::kMapShrank);
      file.stored_taken += *n;
      file.input_next = 0;
      file.input_end = *n;
    }
    // The input may be empty here once all stored bytes are taken: the inflater can still hold
    // output that did not fit into the last buffer.
    Expected<Inflater::Step> step = file.inflater.inflate(file.input.data() + file.input_next,
                                                          file.input_end - file.input_next, out + given, size - given);
    if (!step) return Failure(FailureCode::kMemberNotInflated, 0, step.failure().detail);
    file.input_next += step->taken;
    // Refuses the first step that goes past the declared size, before its bytes are counted or
    // enter the CRC.
    if (file.given + step->given > file.member.size) return Failure(FailureCode::kMemberSize, 0, file.member.name);
    if (file.crc_whole) file.crc = crc32_of(file.crc, out + given, step->given);
    file.given += step->given;
    given += step->given;
    if (step->ended) {
      file.ended = true;
      if (file.given != file.member.size) return Failure(FailureCode::kMemberSize, 0, file.member.name);
      Done whole = finish_whole(file);
      // With no input left and no progress made, another turn would change nothing, and the loop
      // would never end.
      if (!whole) return whole.failure();
    } else if (step->taken == 0 && step->given == 0 && file.input_next == file.input_end &&
               file.stored_taken == file.member.stored_size) {
      // Its stored bytes are all taken, and the deflated data goes on.
      return Failure(FailureCode::kMemberNotInflated, 0, "it ends before its deflated data does");
    }
  }
  // A reader stops at the size the directory declares: the data must end
  // there too, or what was read is only part of the member.
  if (!file.ended && given > 0 && file.given == file.member.size) {
    char past = 0;
    // The inner call asks for one byte more. A real byte fails the size check; otherwise the call
    // runs on to the end of the data, where size and CRC are checked. It starts with given at 0,
    // and so does not call itself again.
    Expected<std::size_t> more = inflate_on(file, &past, 1);
    if (!more) return more.failure();
  }
  return given;
}

// Puts the member back at its first byte, for open_member and for a read that goes back. The
// inflater, the counters and the CRC must be reset together, or the next bytes would be decoded or
// checked against the wrong position.
Done restart(MemberFile& file) {
  Done started = file.inflater.restart();
  if (!started) return started;
  file.stored_taken = file.given = 0;
  file.input_next = file.input_end = 0;
  file.ended = false;
  file.crc = 0;
  file.crc_whole = true;
  return {};
}

Expected<std::size_t> read_member(void* context, char* buffer, std::size_t size) {
  auto& file = *static_cast<MemberFile*>(context);
  if (file.member.method == 8) return inflate_on(file, buffer, size);
  // A stored member needs no state but `given`, which is both the position of the next read and
  // the count of bytes in the CRC.
  const std::uint64_t left = file.member.size - file.given;
  if (left == 0) return std::size_t{0};
  const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(size, left));
  Expected<std::size_t> n = file.archive->read_at(file.archive->context, buffer, want, file.data_offset + file.given);
  if (!n) return n;
  if (*n == 0) return Failure(FailureCode::kMapShrank);
  if (file.crc_whole) file.crc = crc32_of(file.crc, buffer, *n);
  file.given += *n;
  // The CRC is checked in the read that gives the last byte, so a mismatch makes that read fail
  // instead of returning its count.
  if (file.given == file.member.size) {
    Done whole = finish_whole(file);
    if (!whole) return whole.failure();
  }
  return n;
}

Expected<std::size_t> read_member_at(void* context, char* buffer, std::size_t size, std::uint64_t offset) {
  auto& file = *static_cast<MemberFile*>(context);
  if (offset >= file.member.size) return std::size_t{0};
  // Cut at the member's end, since the archive goes on with bytes that are not this member's.
  const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(size, file.member.size - offset));
  // A stored member is read directly at its place. `given` and the CRC stay untouched, so such
  // reads can be mixed with reads in order; for a deflated member both kinds move the same
  // position.
  if (file.member.method != 8) {
    Expected<std::size_t> n = file.archive->read_at(file.archive->context, buffer, want, file.data_offset + offset);
    if (n && *n == 0) return Failure(FailureCode::kMapShrank);
    return n;
  }
  // Deflated data reads only in order: from the start again for a byte
  // before those given, then on past the bytes between.
  if (offset < file.given) {
    Done started = restart(file);
    if (!started) return started.failure();
  }
  char skipped[4096];
  while (file.given < offset) {
    const auto skip = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof skipped, offset - file.given));
    Expected<std::size_t> n = inflate_on(file, skipped, skip);
    if (!n) return n;
    if (*n == 0) return Failure(FailureCode::kMemberSize, 0, file.member.name);
  }
  return inflate_on(file, buffer, want);
}

}  // namespace

// `file` should be newly made: only the state of a deflated member is reset here, while a stored
// one starts from the counters it finds.
Done open_member(MemberFile& file, const MapFile& archive, const ArchiveMember& member) {
  Failure refused = member_refusal(member);
  if (refused) return refused;
  // Only the address is kept, so the archive's MapFile must stay where it is as long as `file` is
  // read.
  file.archive = &archive;
  file.member = member;
  file.data_offset = member.header_offset;
  if (member.has_crc) {
    // A zip's local header, with a name and extra field of its own length.
    Expected<std::string> local = read_range(archive, member.header_offset, kLocalBytes, "a local header");
    if (!local) return local.failure();
    if (u32(local->data()) != kLocalSignature) return Failure(FailureCode::kArchiveCut, 0, member.name);
    // The lengths of the local name and extra field may differ from the directory's, so the data's
    // start is known only from here. A header at 1000 with a 10-byte name and 20 extra bytes puts
    // the data at 1000 + 30 + 10 + 20 = 1060.
    file.data_offset = member.header_offset + kLocalBytes + u16(local->data() + 26) + u16(local->data() + 28);
    if (file.data_offset > archive.size || member.stored_size > archive.size - file.data_offset) {
      return Failure(FailureCode::kMemberPastEnd, 0, member.name);
    }
  }
  if (member.method == 8) {
    file.input.assign(kInputBytes, '\0');
    return restart(file);
  }
  return {};
}

namespace {

Expected<std::size_t> read_held_at(void* context, char* buffer, std::size_t size, std::uint64_t offset) {
  // The held archive is only read through this context, which is why held_map_file may cast its
  // const away.
  const std::string& bytes = static_cast<const HeldArchive*>(context)->bytes;
  if (offset >= bytes.size()) return std::size_t{0};
  const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(size, bytes.size() - offset));
  std::memcpy(buffer, bytes.data() + offset, n);
  return n;
}

Expected<std::size_t> read_held(void* context, char* buffer, std::size_t size) {
  auto& reader = *static_cast<HeldReader*>(context);
  // The position moves by what was copied, and only here; read_held_reader_at leaves it alone, so
  // reads at an offset do not disturb reads in order.
  Expected<std::size_t> n = read_held_at(const_cast<HeldArchive*>(reader.held), buffer, size, reader.next);
  if (n) reader.next += *n;
  return n;
}

Expected<std::size_t> read_held_reader_at(void* context, char* buffer, std::size_t size, std::uint64_t offset) {
  return read_held_at(const_cast<HeldArchive*>(static_cast<HeldReader*>(context)->held), buffer, size, offset);
}

}  // namespace

MapFile held_map_file(HeldReader& reader) {
  // The context is the reader's address and the size is taken now, so the reader and its held
  // bytes must stay in place and unchanged while the MapFile is in use.
  return MapFile{read_held, read_held_reader_at, &reader, true, reader.held->bytes.size()};
}

MapFile held_map_file(const HeldArchive& archive) {
  // There is no function for reading in order, because a HeldArchive has no position to keep.
  // Reading a directory and opening members use read_at alone.
  return MapFile{nullptr, read_held_at, const_cast<HeldArchive*>(&archive), true, archive.bytes.size()};
}

Expected<HeldArchive> hold_member(const MapFile& archive, const ArchiveMember& member) {
  MemberFile file;
  Done opened = open_member(file, archive, member);
  if (!opened) return opened.failure();
  HeldArchive held;
  // Allocated only after open_member has applied the size limits.
  held.bytes.resize(static_cast<std::size_t>(member.size));
  std::size_t got = 0;
  while (got < held.bytes.size()) {
    Expected<std::size_t> n = read_member(&file, held.bytes.data() + got, held.bytes.size() - got);
    if (!n) return n.failure();
    if (*n == 0) return Failure(FailureCode::kMemberSize, 0, member.name);
    got += *n;
  }
  // A deflated member's CRC is checked as its data ends.
  char past = 0;
  // For a deflated member of size 0 the loop above does not run, and this read alone takes its
  // data to the end. A stored member returns 0 here without touching the archive.
  Expected<std::size_t> end = read_member(&file, &past, 1);
  if (!end) return end.failure();
  if (*end != 0) return Failure(FailureCode::kMemberSize, 0, member.name);
  return held;
}

MapFile member_map_file(MemberFile& file) {
  // The MapFile points at `file`, which must not move or go away while it is read.
  return MapFile{read_member, read_member_at, &file, true, file.member.size};
}

}  // namespace tallymap
