// Archives read where they stand: the directory of each format with its
// quirks, a member's bytes read whole, in pieces and out of order, and
// every kind of bad archive refused with its reason.
#include "read/archive.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "read/map_stream_internal.h"
#include "support/archive_maker.h"
#include "support/cases.h"
#include "support/compiled_map.h"

namespace tallymap {
namespace {

using testing::ArchiveEntry;

// A member of 70,000 bytes that deflates well, one of a few, and an empty one.
const std::string kBig = [] {
  // The loop stops once the text has reached 70,000 bytes, so the last entity runs over: 1,395
  // entities make 70,035 bytes. The counter in each origin keeps the entities different, so bytes
  // taken from the wrong offset don't compare equal by chance.
  std::string text;
  for (int i = 0; text.size() < 70000; ++i) text += "{\n\"classname\" \"monster_ogre\"\n\"origin\" \"" + std::to_string(i) + " 0 0\"\n}\n";
  return text;
}();

// The members point at one another: source points into bytes and file points at source. An Opened
// must therefore stay where it is once open_bytes has filled it, since a copy or a move would
// leave file aimed at the old object.
struct Opened {
  std::string bytes;
  MemorySource source;
  MapFile file;
};

// The archive's bytes as a file read where it stands.
void open_bytes(Opened& opened, std::string bytes) {
  // The bytes move in before their address is taken. A pointer taken from the parameter could
  // dangle after the move, since a short string keeps its characters inside itself.
  opened.bytes = std::move(bytes);
  opened.source = MemorySource{opened.bytes.data(), opened.bytes.size()};
  opened.file = MapFile{read_memory_source, read_memory_source_at, &opened.source, true, opened.bytes.size()};
}

// Every member's bytes, read in order in pieces of `piece` bytes.
std::string read_whole(const MapFile& archive, const ArchiveMember& member, std::size_t piece, Failure* failed) {
  MemberFile file;
  Done opened = open_member(file, archive, member);
  // A failure on opening and one in the middle of reading both end up in *failed, so callers need
  // not know which step refuses a member. On success *failed is left untouched, so it has to come
  // in empty.
  if (!opened) {
    *failed = opened.failure();
    return "";
  }
  const MapFile map = member_map_file(file);
  std::string out;
  std::vector<char> buffer(piece);
  for (;;) {
    Expected<std::size_t> n = map.read(map.context, buffer.data(), piece);
    // The bytes read before the failure are still returned, so *failed, not an empty result, tells
    // whether the member was read whole.
    if (!n) {
      *failed = n.failure();
      return out;
    }
    // Only a read of zero bytes ends the loop. A short read doesn't, and the count is not checked
    // against the member's declared size, so a failure given by the very last call is still seen.
    if (*n == 0) return out;
    out.append(buffer.data(), *n);
  }
}

// names and data run in parallel, in the order of the archive's directory: names[m] and data[m]
// belong to member m.
struct ArchiveCase {
  const char* title;
  ArchiveKind kind;
  std::string bytes;
  std::vector<std::string> names;  // as the directory gives them, UTF-8
  std::vector<std::string> data;   // each member's bytes
};

// Entries are stored unless deflated is set. The other fields keep their defaults, for the helpers
// below or the bad cases to change.
ArchiveEntry entry(std::string name, std::string data, bool deflated = false) {
  ArchiveEntry e;
  e.name = std::move(name);
  e.data = std::move(data);
  e.deflated = deflated;
  return e;
}

// In a zip, a data descriptor puts the CRC and sizes behind the member's data, so a reader can't
// count on finding them in the local header. Taking the entry by value lets calls nest inside a
// list.
ArchiveEntry with_descriptor(ArchiveEntry e) {
  e.data_descriptor = true;
  return e;
}

// The zip format has a flag for names in UTF-8; a name without it is read as CP437.
ArchiveEntry utf8(ArchiveEntry e) {
  e.utf8_name = true;
  return e;
}

// These cases copy kBig while the program starts up. Objects in one source file are initialized in
// the order they are defined, so kBig has to stay above this array, as kTwoPak has to stay above
// kBadCases.
const ArchiveCase kArchiveCases[] = {
    {"a pak", ArchiveKind::kPak,
     testing::pak_archive({entry("maps/e1m1.bsp", "IBSP"), entry("maps/big.map", kBig), entry("empty.map", "")}),
     {"maps/e1m1.bsp", "maps/big.map", "empty.map"}, {"IBSP", kBig, ""}},
    {"a zip, stored and deflated", ArchiveKind::kZip,
     testing::zip_archive({entry("maps/a.map", "{\n}\n"), entry("maps/big.map", kBig, true), entry("e.map", "")}),
     {"maps/a.map", "maps/big.map", "e.map"}, {"{\n}\n", kBig, ""}},
    {"a zip with data descriptors", ArchiveKind::kZip,
     testing::zip_archive({with_descriptor(entry("big.map", kBig, true)), with_descriptor(entry("a.map", "x"))}),
     {"big.map", "a.map"}, {kBig, "x"}},
    {"a ZIP64 zip with a comment", ArchiveKind::kZip,
     testing::zip_archive({entry("big.map", kBig, true), entry("a.bsp", "BSP2")}, {true, "released"}),
     {"big.map", "a.bsp"}, {kBig, "BSP2"}},
    // CP437's 0x81 is u with a diaeresis; a name that says UTF-8 stands as it is.
    {"names in CP437 and in UTF-8", ArchiveKind::kZip,
     testing::zip_archive({entry("m\x81hle.map", "a"), utf8(entry("m\xC3\xBChle2.map", "b"))}),
     {"m\xC3\xBChle.map", "m\xC3\xBChle2.map"}, {"a", "b"}},
    {"a zip with no member", ArchiveKind::kZip, testing::zip_archive({}), {}, {}},
};

// GoogleTest finds this by argument lookup and prints the title in place of the raw archive bytes.
void PrintTo(const ArchiveCase& c, std::ostream* os) { *os << c.title; }
class ArchiveTest : public ::testing::TestWithParam<ArchiveCase> {};

TEST_P(ArchiveTest, GivesEachMemberByNameAndItsBytesWhole) {
  const ArchiveCase& c = GetParam();
  Opened archive;
  open_bytes(archive, c.bytes);
  Expected<std::vector<ArchiveMember>> members = read_archive_directory(archive.file, c.kind);
  ASSERT_TRUE(members) << failure_reason(members.failure());
  // This has to stop the test when the counts differ, because the loop below indexes members by
  // the expected names.
  ASSERT_EQ(members->size(), c.names.size());
  for (std::size_t m = 0; m < c.names.size(); ++m) {
    EXPECT_EQ((*members)[m].name, c.names[m]);
    // The 1 MiB piece has room for the whole of kBig in one call, while 7-byte pieces need at
    // least 10,005 calls, so state carried from one read to the next is tested too.
    for (std::size_t piece : {std::size_t{1} << 20, std::size_t{7}}) {
      Failure failed;
      EXPECT_EQ(read_whole(archive.file, (*members)[m], piece, &failed), c.data[m]) << c.names[m] << ", pieces of " << piece;
      EXPECT_FALSE(failed) << failure_reason(failed);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Archives, ArchiveTest, ::testing::ValuesIn(kArchiveCases),
                         testing::title_name<::testing::TestParamInfo<ArchiveCase>>);

TEST(ArchiveMembers, ADeflatedMemberReadsAnywhereBackwardsToo) {
  Opened archive;
  open_bytes(archive, testing::zip_archive({entry("big.map", kBig, true)}));
  Expected<std::vector<ArchiveMember>> members = read_archive_directory(archive.file, ArchiveKind::kZip);
  ASSERT_TRUE(members);
  MemberFile file;
  ASSERT_TRUE(open_member(file, archive.file, members->front()));
  const MapFile map = member_map_file(file);
  EXPECT_EQ(map.size, kBig.size());
  char bytes[100];
  // The offsets jump forward, back, forward and back again. Deflated data can only be decoded from
  // its front, so going from 60000 to 10 can't be done by just reading on. At 69950 only 85 of
  // kBig's 70,035 bytes are left, so that read comes back short.
  for (std::uint64_t at : {std::uint64_t{60000}, std::uint64_t{10}, std::uint64_t{69950}, std::uint64_t{0}}) {
    Expected<std::size_t> n = map.read_at(map.context, bytes, sizeof bytes, at);
    ASSERT_TRUE(n) << at;
    ASSERT_EQ(*n, std::min<std::size_t>(sizeof bytes, kBig.size() - at)) << at;
    EXPECT_EQ(std::string(bytes, *n), kBig.substr(at, *n)) << at;
  }
  // Reading exactly at the end succeeds with zero bytes; it is not a failure.
  Expected<std::size_t> past = map.read_at(map.context, bytes, sizeof bytes, kBig.size());
  ASSERT_TRUE(past);
  EXPECT_EQ(*past, 0u);
}

// An archive cut after its directory was read, or one whose read fails,
// fails the member as a map that shrinks or cannot be read does.
TEST(ArchiveMembers, AnArchiveCutOrFailingWhileReadFailsTheMember) {
  // The name's length is part of the offset below: a zip's local header has 30 fixed bytes, then
  // the name's 7, then the data, so 1,000 bytes in is offset 1037.
  const std::string local = "big.map";
  for (bool deflated : {false, true}) {
    for (bool cut : {true, false}) {
      SCOPED_TRACE(std::string(deflated ? "deflated" : "stored") + (cut ? ", cut" : ", failing"));
      Opened archive;
      open_bytes(archive, testing::zip_archive({entry(local, kBig, deflated)}));
      // A zip's directory stands at its end, so it must be read before the source is changed, or
      // this call would fail instead of the member. The later change reaches archive.file because
      // that holds a pointer to archive.source, while its own size stays that of the full archive.
      Expected<std::vector<ArchiveMember>> members = read_archive_directory(archive.file, ArchiveKind::kZip);
      ASSERT_TRUE(members);
      // 1,000 bytes into the member's data.
      const std::size_t at = 30 + local.size() + 1000;
      (cut ? archive.source.size : archive.source.fail_at) = at;
      Failure failed;
      read_whole(archive.file, members->front(), 4096, &failed);
      EXPECT_EQ(failed.code, cut ? FailureCode::kMapShrank : FailureCode::kMapNotRead) << failure_reason(failed);
    }
  }
}

// --- bad archives -------------------------------------------------------------

using testing::central_entry;
using testing::put_int32;

// The change is made after the archive is built, so the fields it doesn't touch still describe the
// original. A plain function pointer takes only lambdas that capture nothing.
std::string zip_with(std::vector<ArchiveEntry> entries, void (*change)(std::string&)) {
  std::string zip = testing::zip_archive(entries);
  change(zip);
  return zip;
}

struct BadCase {
  const char* title;
  ArchiveKind kind;
  std::string bytes;
  // The directory's failure, or none and the first member's.
  FailureCode directory;
  // Stays kNone where the directory is refused, as the test then returns before it reads a member.
  FailureCode member;
};

const std::string kTwoPak = testing::pak_archive({entry("a.map", "aaaa"), entry("b.map", "bbbb")});

// The zip cases patch fields by position. The end record is 22 bytes with the directory's offset
// at 16, hence size minus 6 when no comment follows. A central entry holds the inflated size at 24
// and the local header's offset at 42. Data starts at 30 plus the name's length, so zip[30 + 5] is
// the first byte of a.map. The byte 0xFF there in big.map has its low three bits set: a last
// block, of type 3.
const BadCase kBadCases[] = {
    {"no pak at all", ArchiveKind::kPak, "PAKK" + std::string(20, '\0'), FailureCode::kArchiveNotKnown,
     FailureCode::kNone},
    {"a pak whose directory is cut", ArchiveKind::kPak, kTwoPak.substr(0, kTwoPak.size() - 10),
     FailureCode::kArchiveCut, FailureCode::kNone},
    {"a pak entry past the end", ArchiveKind::kPak,
     [] {
       std::string pak = kTwoPak;
       // A pak entry is 64 bytes: 56 of name, the offset at 56 and the size at 60. The last 64
       // bytes of this pak are b.map's entry.
       put_int32(pak, pak.size() - 64 + 60, 1000);  // b.map's size
       return pak;
     }(),
     FailureCode::kMemberPastEnd, FailureCode::kNone},
    {"two pak entries over one stretch", ArchiveKind::kPak,
     [] {
       std::string pak = kTwoPak;
       // A pak's header takes 12 bytes, and a.map's data follows it directly.
       put_int32(pak, pak.size() - 64 + 56, 12);  // b.map at a.map's data
       return pak;
     }(),
     FailureCode::kMembersOverlap, FailureCode::kNone},
    {"a pak entry over its own directory", ArchiveKind::kPak,
     [] {
       std::string pak = kTwoPak;
       // Two entries of 64 bytes make the directory's 128, so b.map's four bytes now lie inside
       // the name of the first entry.
       put_int32(pak, pak.size() - 64 + 56, static_cast<std::uint32_t>(pak.size() - 128));
       return pak;
     }(),
     FailureCode::kMembersOverlap, FailureCode::kNone},
    {"no zip at all", ArchiveKind::kZip, std::string(100, 'x'), FailureCode::kArchiveNotKnown, FailureCode::kNone},
    {"a zip whose directory is cut", ArchiveKind::kZip,
     zip_with({entry("a.map", "aaaa")}, [](std::string& zip) { put_int32(zip, zip.size() - 6, 0x7FFFFFF0); }),
     FailureCode::kArchiveCut, FailureCode::kNone},
    {"two zip entries at one local header", ArchiveKind::kZip,
     zip_with({entry("a.map", "aaaa"), entry("b.map", "bbbb")},
              [](std::string& zip) {
                // The second entry now points at offset 0, where a.map's local header begins.
                put_int32(zip, central_entry(zip, 1) + 42, 0);
              }),
     FailureCode::kMembersOverlap, FailureCode::kNone},
    {"a member declared past 2 GiB", ArchiveKind::kZip,
     zip_with({entry("a.map", "aaaa", true)},
              [](std::string& zip) { put_int32(zip, central_entry(zip) + 24, 0x80000001u); }),
     FailureCode::kNone, FailureCode::kMemberTooLarge},
    {"a bomb", ArchiveKind::kZip,
     zip_with({entry("a.map", "aaaa", true)},
              [](std::string& zip) { put_int32(zip, central_entry(zip) + 24, 100u << 20); }),
     FailureCode::kNone, FailureCode::kMemberBomb},
    {"a member that inflates past its declared size", ArchiveKind::kZip,
     zip_with({entry("big.map", kBig, true)}, [](std::string& zip) { put_int32(zip, central_entry(zip) + 24, 1000); }),
     FailureCode::kNone, FailureCode::kMemberSize},
    {"a member that fails its CRC", ArchiveKind::kZip,
     zip_with({entry("a.map", "aaaa")}, [](std::string& zip) { zip[30 + 5] = 'b'; }), FailureCode::kNone,
     FailureCode::kMemberCrc},
    // A first block of type 3, which deflate reserves.
    {"a member of broken deflated data", ArchiveKind::kZip,
     zip_with({entry("big.map", kBig, true)}, [](std::string& zip) { zip[30 + 7] = '\xFF'; }),
     FailureCode::kNone, FailureCode::kMemberNotInflated},
    {"an encrypted member", ArchiveKind::kZip,
     [] {
       ArchiveEntry e = entry("a.map", "aaaa");
       e.encrypted = true;
       return testing::zip_archive({e});
     }(),
     FailureCode::kNone, FailureCode::kMemberEncrypted},
    {"a member stored by bzip2", ArchiveKind::kZip,
     [] {
       ArchiveEntry e = entry("a.map", "aaaa");
       e.method = 12;
       return testing::zip_archive({e});
     }(),
     FailureCode::kNone, FailureCode::kMemberMethod},
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.title; }
class BadArchiveTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadArchiveTest, IsRefusedWithItsReason) {
  const BadCase& c = GetParam();
  Opened archive;
  open_bytes(archive, c.bytes);
  Expected<std::vector<ArchiveMember>> members = read_archive_directory(archive.file, c.kind);
  if (c.directory != FailureCode::kNone) {
    ASSERT_FALSE(members);
    EXPECT_EQ(members.failure().code, c.directory) << failure_reason(members.failure());
    // There is no member list to go on with after a refusal.
    return;
  }
  ASSERT_TRUE(members) << failure_reason(members.failure());
  ASSERT_FALSE(members->empty());
  Failure failed;
  // The returned bytes are ignored, since the failure may come on opening or only after some data
  // has been delivered.
  read_whole(archive.file, members->front(), 4096, &failed);
  EXPECT_EQ(failed.code, c.member) << failure_reason(failed);
}

INSTANTIATE_TEST_SUITE_P(BadArchives, BadArchiveTest, ::testing::ValuesIn(kBadCases),
                         testing::title_name<::testing::TestParamInfo<BadCase>>);

TEST(ArchiveNames, TellAnArchiveAndAMapByTheirEnds) {
  // The mixed capitals here and below show that case makes no difference to the ending.
  EXPECT_EQ(archive_kind("ad/PAK0.PAK"), ArchiveKind::kPak);
  EXPECT_EQ(archive_kind("jam.Zip"), ArchiveKind::kZip);
  EXPECT_EQ(archive_kind("q3.pk3"), ArchiveKind::kZip);
  EXPECT_EQ(archive_kind("e1m1.bsp"), ArchiveKind::kNone);
  EXPECT_TRUE(is_map_member("maps/E1M1.BSP"));
  EXPECT_TRUE(is_map_member("src/start.map"));
  // The folder doesn't make a file a map: this one lies in maps/ too, and its ending rules it out.
  EXPECT_FALSE(is_map_member("maps/e1m1.lit"));
}

}  // namespace
}  // namespace tallymap
