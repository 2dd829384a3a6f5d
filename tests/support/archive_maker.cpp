/*
 * Builds .pak and zip archives as byte strings, field by field, so that a test can have header
 * combinations an ordinary packer would not write. zip_archive goes over the entries twice: the
 * first pass writes local headers with data and keeps a Member for each, the second writes the
 * central directory from those Members. The end records come last, because they need the
 * directory's measured offset and size. Header numbers go through put_le, and compression and
 * checksums come from zlib.
 */
#include "support/archive_maker.h"

#include <zlib.h>

#include <cstddef>
#include <stdexcept>
#include <utility>

namespace tallymap::testing {

namespace {

// Little-endian, byte by byte, whatever the host's order.
void put_le(std::string& out, std::uint64_t value, int bytes) {
  // The low byte goes first, and bits above the width are dropped without notice: put16 of 0x12345
  // appends 45 23. Sizes and offsets in 32-bit fields must therefore stay below 4 GiB.
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}
void put16(std::string& out, std::uint64_t value) { put_le(out, value, 2); }
void put32(std::string& out, std::uint64_t value) { put_le(out, value, 4); }
void put64(std::string& out, std::uint64_t value) { put_le(out, value, 8); }

// Written by put32, these come out low byte first: 0x04034b50 becomes 50 4b 03 04, the text "PK"
// and then the bytes 3 and 4.
constexpr std::uint32_t kLocalHeader = 0x04034b50;
constexpr std::uint32_t kCentralHeader = 0x02014b50;
constexpr std::uint32_t kDescriptor = 0x08074b50;
constexpr std::uint32_t kEndRecord = 0x06054b50;
constexpr std::uint32_t kZip64EndRecord = 0x06064b50;
constexpr std::uint32_t kZip64Locator = 0x07064b50;
constexpr std::uint32_t kAll32 = 0xFFFFFFFF;
// 12:00:00 on 1 January 2000, in MS-DOS's packing.
constexpr std::uint16_t kDosTime = 12 << 11;
// Years since 1980 stand from bit 9, the month from bit 5, the day in the low five bits: 20 * 512
// + 32 + 1 = 0x2821.
constexpr std::uint16_t kDosDate = ((2000 - 1980) << 9) | (1 << 5) | 1;

// What the headers of one member say, worked out once for both.
struct Member {
  std::uint16_t flags;
  std::uint16_t method;
  std::uint32_t crc;
  std::string written;  // the bytes after the local header
  // member_of leaves this 0; zip_archive sets it before it writes the local header.
  std::uint64_t local_offset;
};

// A nonzero `method` wins over `deflated`: with method 12 and deflated set, the headers say 12 and
// the data goes in unchanged. The flags add up independently, so an encrypted member with a
// descriptor and a UTF-8 name gets 0x0809.
Member member_of(const ArchiveEntry& entry) {
  Member member{};
  if (entry.encrypted) member.flags |= 1u << 0;
  if (entry.data_descriptor) member.flags |= 1u << 3;
  if (entry.utf8_name) member.flags |= 1u << 11;
  if (entry.method != 0) {
    member.method = entry.method;
    member.written = entry.data;
  } else if (entry.deflated) {
    member.method = 8;
    member.written = deflated(entry.data);
  } else {
    member.method = 0;
    member.written = entry.data;
  }
  // Taken from the uncompressed bytes, also when `written` holds the deflated ones.
  member.crc = crc32_of_text(entry.data);
  return member;
}

// The ZIP64 extended information field (APPNOTE 4.5.3): the uncompressed
// size, the compressed size, then, in the central header only, the local
// header's offset.
std::string zip64_extra(std::uint64_t size, std::uint64_t compressed, const std::uint64_t* local_offset) {
  std::string extra;
  put16(extra, 0x0001);
  // The length counts only what follows these first four bytes: two or three 8-byte numbers. The
  // whole field is thus 20 or 28 bytes.
  put16(extra, local_offset ? 24 : 16);
  put64(extra, size);
  put64(extra, compressed);
  if (local_offset) put64(extra, *local_offset);
  return extra;
}

}  // namespace

std::string deflated(const std::string& data) {
  z_stream stream{};
  if (deflateInit2(&stream, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2 failed");
  // The bound depends on the stream's settings, so it is asked for after deflateInit2. With that
  // much room a single Z_FINISH call can complete the stream, and no output loop is needed. The
  // input length has to fit a uInt.
  std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&stream, Z_FINISH);
  const std::size_t written = stream.total_out;
  // Comes before the result is checked, so that zlib's state is freed on the throwing path too;
  // total_out has been read by then.
  deflateEnd(&stream);
  if (result != Z_STREAM_END) throw std::runtime_error("deflate did not finish");
  out.resize(written);
  return out;
}

std::uint32_t crc32_of_text(const std::string& data) {
  // This call gives the CRC's starting value, 0, which is also the answer for an empty text.
  uLong crc = crc32(0L, Z_NULL, 0);
  const auto* bytes = reinterpret_cast<const Bytef*>(data.data());
  std::size_t left = data.size();
  // crc32 takes a uInt length; a larger text goes a piece at a time.
  while (left > 0) {
    // At most 1 GiB at a time: a text of 2.5 GiB takes three calls, each going on from the CRC of
    // the one before.
    const uInt piece = static_cast<uInt>(left < 0x40000000 ? left : 0x40000000);
    crc = crc32(crc, bytes, piece);
    bytes += piece;
    left -= piece;
  }
  return static_cast<std::uint32_t>(crc);
}

std::string pak_archive(const std::vector<ArchiveEntry>& entries) {
  constexpr std::size_t kHeader = 12;
  std::string data, directory;
  for (const ArchiveEntry& entry : entries) {
    std::string name = entry.name.substr(0, 56);
    name.resize(56, '\0');
    directory += name;
    // The offset is where this member's data will begin, so it is taken before the data is
    // appended. For members of 5 and 3 bytes the offsets are 12 and 17, and the directory starts
    // at 20 with a length of 128.
    put32(directory, kHeader + data.size());
    put32(directory, entry.data.size());
    data += entry.data;
  }
  std::string file = "PACK";
  put32(file, kHeader + data.size());
  put32(file, directory.size());
  return file + data + directory;
}

std::string zip_archive(const std::vector<ArchiveEntry>& entries, const ZipOptions& options) {
  const bool zip64 = options.zip64;
  const std::uint16_t version = zip64 ? 45 : 20;
  std::string file;
  std::vector<Member> members;
  members.reserve(entries.size());
  for (const ArchiveEntry& entry : entries) {
    Member member = member_of(entry);
    member.local_offset = file.size();
    const bool later = entry.data_descriptor;  // CRC and sizes only in the descriptor
    const std::uint64_t size = later ? 0 : entry.data.size();
    const std::uint64_t compressed = later ? 0 : member.written.size();
    const std::string extra = zip64 ? zip64_extra(size, compressed, nullptr) : std::string();
    put32(file, kLocalHeader);
    put16(file, version);
    put16(file, member.flags);
    put16(file, member.method);
    put16(file, kDosTime);
    put16(file, kDosDate);
    put32(file, later ? 0 : member.crc);
    // With ZIP64 the mark stands here even for a member with a descriptor; its zero sizes are then
    // in the extra field.
    put32(file, zip64 ? kAll32 : compressed);
    put32(file, zip64 ? kAll32 : size);
    put16(file, entry.name.size());
    put16(file, extra.size());
    file += entry.name;
    file += extra;
    file += member.written;
    if (later) {
      // A descriptor's sizes are 8 bytes where the member has a ZIP64 field (APPNOTE 4.3.9.2).
      put32(file, kDescriptor);
      put32(file, member.crc);
      // The compressed size comes before the uncompressed one, as in the headers.
      put_le(file, member.written.size(), zip64 ? 8 : 4);
      put_le(file, entry.data.size(), zip64 ? 8 : 4);
    }
    // The last use of `member` in this pass. The second pass needs its flags, CRC, offset and the
    // size of `written`.
    members.push_back(std::move(member));
  }

  const std::uint64_t directory_offset = file.size();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const ArchiveEntry& entry = entries[i];
    const Member& member = members[i];
    // The central entry gives the real sizes and CRC also where the local header had zeros, so a
    // reader can find the sizes without the descriptor.
    const std::string extra =
        zip64 ? zip64_extra(entry.data.size(), member.written.size(), &member.local_offset) : std::string();
    put32(file, kCentralHeader);
    put16(file, version);  // made by: MS-DOS, this version
    put16(file, version);
    put16(file, member.flags);
    put16(file, member.method);
    put16(file, kDosTime);
    put16(file, kDosDate);
    put32(file, member.crc);
    put32(file, zip64 ? kAll32 : member.written.size());
    put32(file, zip64 ? kAll32 : entry.data.size());
    put16(file, entry.name.size());
    put16(file, extra.size());
    put16(file, 0);  // comment length
    put16(file, 0);  // disk number start
    put16(file, 0);  // internal attributes
    put32(file, 0);  // external attributes
    put32(file, zip64 ? kAll32 : member.local_offset);
    file += entry.name;
    file += extra;
  }
  // Measured before the end records are appended, since they are not part of the directory.
  const std::uint64_t directory_size = file.size() - directory_offset;

  if (zip64) {
    const std::uint64_t record_offset = file.size();
    put32(file, kZip64EndRecord);
    // Two 2-byte versions, two 4-byte disk numbers and four 8-byte values: 4 + 8 + 32 = 44. The
    // signature and this field itself are not counted.
    put64(file, 44);  // the record's size after this field
    put16(file, version);
    put16(file, version);
    put32(file, 0);  // this disk
    put32(file, 0);  // the directory's disk
    put64(file, entries.size());
    put64(file, entries.size());
    put64(file, directory_size);
    put64(file, directory_offset);
    put32(file, kZip64Locator);
    put32(file, 0);  // the record's disk
    put64(file, record_offset);
    put32(file, 1);  // disks in all
  }
  put32(file, kEndRecord);
  put16(file, 0);  // this disk
  put16(file, 0);  // the directory's disk
  // Without ZIP64 the count must fit 16 bits; 65536 entries would be written as 0.
  put16(file, zip64 ? 0xFFFF : entries.size());
  put16(file, zip64 ? 0xFFFF : entries.size());
  put32(file, zip64 ? kAll32 : directory_size);
  put32(file, zip64 ? kAll32 : directory_offset);
  put16(file, options.comment.size());
  file += options.comment;
  return file;
}

// Searches for the signature's bytes and does not parse the zip, so names and member data must not
// contain them. Gives npos when there are fewer than index + 1 matches.
std::size_t central_entry(const std::string& zip, int index) {
  std::size_t at = zip.find("PK\x01\x02");
  for (int i = 0; i < index && at != std::string::npos; ++i) at = zip.find("PK\x01\x02", at + 4);
  return at;
}

}  // namespace tallymap::testing
