// Archives (id's .pak, zip and .pk3) made in memory for the tests, with the
// quirks of their formats that a reader meets: deflated and stored members,
// UTF-8 names, data descriptors, ZIP64 records, methods it cannot read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tallymap::testing {

// One member of an archive the tests make.
struct ArchiveEntry {
  std::string name;              // its name's bytes as the archive stores them
  std::string data;              // its bytes, uncompressed
  bool deflated = false;         // zip: method 8, else stored (method 0)
  bool utf8_name = false;        // zip: general purpose bit 11
  bool data_descriptor = false;  // zip: bit 3; local header's CRC and sizes 0, a descriptor (with its signature
                                 // 0x08074b50) after the data
  bool encrypted = false;        // zip: bit 0 set; the data left as it is
  std::uint16_t method = 0;      // zip: when not 0, this method number stands in the headers instead (12 is bzip2),
                                 // the data stored as is
};

// id's pak: "PACK", int32 directory offset, int32 directory length
// (little-endian), then the data, the directory of 64-byte entries (a
// 56-byte name padded with NULs, int32 offset, int32 size) last. A name of
// more than 56 bytes is cut to 56, with no NUL.
std::string pak_archive(const std::vector<ArchiveEntry>& entries);

struct ZipOptions {
  // Every member with a ZIP64 extra field (0x0001) in both headers, the
  // 32-bit fields it stands for 0xFFFFFFFF: the local header's holds the
  // sizes, the central one's the sizes and the local header offset
  // (APPNOTE 4.5.3). A ZIP64 end of central directory record and locator
  // come before the classic end record, whose counts/sizes/offset are
  // 0xFFFF/0xFFFFFFFF. A data descriptor then has 8-byte sizes.
  bool zip64 = false;
  std::string comment;  // the archive comment at the end record's end
};

// A zip (PKWARE APPNOTE 6.3): local headers with data, the central
// directory, the end record; version needed 20 (45 with ZIP64); DOS
// time/date a fixed value; CRC-32 of the uncompressed data; compressed size
// of what is written.
std::string zip_archive(const std::vector<ArchiveEntry>& entries, const ZipOptions& options = {});

// Raw deflate (RFC 1951, no zlib header: deflateInit2 with -15 window bits,
// level 9) of `data`, with zlib.
std::string deflated(const std::string& data);

// Where a zip's central directory entry `index` (from 0) stands, for a
// test that changes its fields (APPNOTE 4.3.12: the sizes at +20 and +24,
// the local header's offset at +42).
std::size_t central_entry(const std::string& zip, int index = 0);

// The CRC-32 of `data`, with zlib's crc32.
std::uint32_t crc32_of_text(const std::string& data);

}  // namespace tallymap::testing
