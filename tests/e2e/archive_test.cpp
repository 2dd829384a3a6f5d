// Archives through the binary: each format's members counted as the same
// maps loose, named ARCHIVE/MEMBER and reported beside the archive, and
// every bad archive refused with its reason while the run's other maps
// are still counted.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "support/archive_maker.h"
#include "support/cases.h"
#include "support/compiled_map.h"
#include "support/expected_report.h"
#include "support/files.h"
#include "support/process.h"
#include "support/small_maps.h"
#include "support/tool.h"

namespace tallymap {
namespace {

using testing::ArchiveEntry;
using testing::compiled_map;
using testing::file_text;
using testing::kBannerLines;
using testing::kBinary;
using testing::kCompiledKinds;
using testing::list_dir;
using testing::put_int32;
using testing::run_program;
using testing::ScratchDir;
using testing::write_file;

const std::string kMiniText = testing::kMiniMap;
// The same entity text serves both forms: here it ends in a NUL inside a compiled map, while the
// src.zip case below stores it bare as a .map. Both must give the one expected report.
const std::string kOutpostBsp = compiled_map(kCompiledKinds[0], testing::kOutpostLump + '\0');

// `deflated` matters to zips only. A pak has no compression, so the members given to pak_archive
// leave it at false.
ArchiveEntry member(const std::string& name, const std::string& data, bool deflated = false) {
  ArchiveEntry entry;
  entry.name = name;
  entry.data = data;
  entry.deflated = deflated;
  return entry;
}

// The expected report of the outpost, its "Map File:" line naming `shown`.
std::string outpost_report(const std::string& shown, const std::string& date) {
  std::string report = testing::expected_report("outpost.lev", date);
  const std::string loose = "Map File: OUTPOST.BSP";
  // The tool prints a loose map's name in capitals but a member's name as the archive spells it,
  // so this line alone is changed. The loose line has to be in the expected text: otherwise find
  // gives npos and replace throws std::out_of_range.
  report.replace(report.find(loose), loose.size(), "Map File: " + shown);
  return report;
}

// An archive that holds the outpost, under a name of its own.
struct HeldCase {
  const char* title;
  std::string archive_name;
  std::string bytes;
  std::string shown;   // how the tool names the member
  std::string report;  // its report's name, beside the archive
};

std::string zip_of(const ArchiveEntry& entry, const testing::ZipOptions& options = {}) {
  // The readme goes in first, so the map is never the zip's first member, and a member that is no
  // map has to be skipped without a word: the test expects empty error output.
  return testing::zip_archive({member("readme.txt", "a map\n"), entry}, options);
}

// A report is named after the outermost archive and the last part of the member's name, whatever
// lies between. So mod_v1.zip/mod/pak0.pak/maps/outpost.bsp gives mod_v1.outpost.lev, with neither
// pak0 nor the folders in it. The member's own case is kept (OutPost), and characters a file name
// may not hold become underscores: a:b*c? turns into a_b_c_.
const HeldCase kHeldCases[] = {
    {"a pak", "pak0.pak", testing::pak_archive({member("maps/outpost.bsp", kOutpostBsp)}),
     "pak0.pak/maps/outpost.bsp", "pak0.outpost.lev"},
    {"a zip, stored", "jam.zip", zip_of(member("maps/outpost.bsp", kOutpostBsp)), "jam.zip/maps/outpost.bsp",
     "jam.outpost.lev"},
    {"a zip, deflated", "jam.zip", zip_of(member("maps/outpost.bsp", kOutpostBsp, true)),
     "jam.zip/maps/outpost.bsp", "jam.outpost.lev"},
    {"a pk3", "q3jam.PK3", zip_of(member("maps/OutPost.BSP", kOutpostBsp, true)), "q3jam.PK3/maps/OutPost.BSP",
     "q3jam.OutPost.lev"},
    {"a map source in a zip", "src.zip", zip_of(member("src/outpost.map", testing::kOutpostLump, true)),
     "src.zip/src/outpost.map", "src.outpost.lev"},
    {"a pak in a zip, deflated", "mod_v1.zip",
     zip_of(member("mod/pak0.pak", testing::pak_archive({member("maps/outpost.bsp", kOutpostBsp)}), true)),
     "mod_v1.zip/mod/pak0.pak/maps/outpost.bsp", "mod_v1.outpost.lev"},
    {"a pak in a zip, stored", "mod_v1.zip",
     zip_of(member("mod/pak0.pak", testing::pak_archive({member("maps/outpost.bsp", kOutpostBsp)}))),
     "mod_v1.zip/mod/pak0.pak/maps/outpost.bsp", "mod_v1.outpost.lev"},
    {"a pk3 in a zip", "q3mod.zip",
     zip_of(member("baseq3/mod.pk3", testing::zip_archive({member("maps/outpost.bsp", kOutpostBsp, true)}), true)),
     "q3mod.zip/baseq3/mod.pk3/maps/outpost.bsp", "q3mod.outpost.lev"},
    {"ZIP64", "big.zip", zip_of(member("maps/outpost.bsp", kOutpostBsp, true), {true, ""}),
     "big.zip/maps/outpost.bsp", "big.outpost.lev"},
    {"a data descriptor", "piped.zip",
     [] {
       ArchiveEntry entry = member("maps/outpost.bsp", kOutpostBsp, true);
       // In the ZIP format a data descriptor carries the CRC and the sizes behind the member's
       // data, for writers that could not go back to fill in the local header. A reader finds them
       // in the central directory.
       entry.data_descriptor = true;
       return zip_of(entry, {false, "made by a pipe"});
     }(),
     "piped.zip/maps/outpost.bsp", "piped.outpost.lev"},
    // CP437's 0x84 is a-umlaut, as DOS archivers wrote it.
    {"a CP437 name", "dos.zip", zip_of(member("MAPS/\x84RGER.BSP", kOutpostBsp, true)),
     "dos.zip/MAPS/\xC3\xA4RGER.BSP", "dos.\xC3\xA4RGER.lev"},
    {"a UTF-8 name", "utf.zip",
     [] {
       ArchiveEntry entry = member("maps/\xC3\xA4rger.bsp", kOutpostBsp, true);
       // Without the UTF-8 mark the bytes C3 A4 would read as two CP437 characters, just as the
       // single byte 84 in the case above reads as one.
       entry.utf8_name = true;
       return zip_of(entry);
     }(),
     "utf.zip/maps/\xC3\xA4rger.bsp", "utf.\xC3\xA4rger.lev"},
    // A member's name never becomes a path: its report stands beside the
    // archive.
    {"a name that climbs out", "evil.zip", zip_of(member("../../outpost.bsp", kOutpostBsp)),
     "evil.zip/../../outpost.bsp", "evil.outpost.lev"},
    {"a name of characters no file name holds", "odd.pak",
     testing::pak_archive({member("maps/a:b*c?.bsp", kOutpostBsp)}), "odd.pak/maps/a:b*c?.bsp", "odd.a_b_c_.lev"},
};

// googletest finds this by argument-dependent lookup and prints a failing case by its title.
// Without it the whole struct would be dumped as raw bytes.
void PrintTo(const HeldCase& c, std::ostream* os) { *os << c.title; }
class HeldMapTest : public ::testing::TestWithParam<HeldCase> {};

TEST_P(HeldMapTest, IsReportedBesideTheArchive) {
  const HeldCase& c = GetParam();
  ScratchDir dir;
  // The archive lies one folder below the directory the tool runs in, so a report written to the
  // working directory instead of beside the archive is noticed.
  testing::make_dir(dir / "rel");
  write_file(dir / ("rel/" + c.archive_name), c.bytes);
  std::string date = testing::printed_today();
  auto result = run_program(kBinary, {"rel/" + c.archive_name}, dir.path());
  EXPECT_EQ(result.status, 0) << result.errors;
  EXPECT_EQ(result.errors, "");
  EXPECT_EQ(result.console, kBannerLines + testing::done_lines("rel/" + c.shown, "rel/" + c.report));
  std::vector<std::string> written{c.archive_name, c.report};
  // Which name comes first depends on the case. pak0.outpost.lev sorts before pak0.pak, but the
  // report of dos.zip sorts after it, because strings compare as unsigned bytes and C3 is above
  // 'z'. Comparing the whole folder also catches an unpacked member left behind.
  std::sort(written.begin(), written.end());
  EXPECT_EQ(list_dir(dir / "rel"), written);
  std::string report = file_text(dir / ("rel/" + c.report));
  // The date was taken before the run. If midnight passed in between, the report carries the next
  // day's, so a mismatch takes the date once more before the comparison that counts.
  if (report != outpost_report("rel/" + c.shown, date)) date = testing::printed_today();
  EXPECT_EQ(report, outpost_report("rel/" + c.shown, date));
  EXPECT_EQ(file_text(dir / ("rel/" + c.archive_name)), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(Archives, HeldMapTest, ::testing::ValuesIn(kHeldCases),
                         testing::title_name<::testing::TestParamInfo<HeldCase>>);

// --- releases as downloaded ------------------------------------------------------

// A mod's release: its maps in a pak inside the zip, beside a map of its
// own and a readme; an archive inside the pak is passed over.
std::string mod_release() {
  // The inner zip stands between two maps, so passing over it must not end the reading of the pak:
  // mod1.bsp after it still has to be counted.
  const std::string pak = testing::pak_archive({
      member("maps/start.bsp", compiled_map(kCompiledKinds[0], testing::with_class("worldspawn") +
                                                                   testing::with_class("monster_dog") + '\0')),
      member("maps/extras.zip", testing::zip_archive({member("maps/hidden.bsp", kOutpostBsp)})),
      member("maps/mod1.bsp", kOutpostBsp),
  });
  return testing::zip_archive({member("mod/readme.txt", "Play it on hard.\n", true), member("mod/pak0.pak", pak, true),
                               member("mod/maps/test.map", testing::with_class("monster_ogre"), true)});
}

// A jam: its maps loose in the zip, one of them a source.
std::string jam_release() {
  return testing::zip_archive({member("maps/jam_a.bsp", kOutpostBsp, true),
                               member("maps/src/jam_b.map", testing::with_class("monster_army", "\"spawnflags\" \"256\"\n"), true)});
}

TEST(Releases, ASummaryOverAFolderOfArchivesHasALineForEachMap) {
  ScratchDir dir;
  testing::make_dir(dir / "releases");
  write_file(dir / "releases/jam.zip", jam_release());
  write_file(dir / "releases/mod_v1.zip", mod_release());
  write_file(dir / "releases/notes.zip", testing::zip_archive({member("notes.txt", "none\n")}));
  auto result = run_program(kBinary, {"-j", "3", "--no-lev", "--summary", "releases/jam.zip", "releases/mod_v1.zip",
                                      "releases/notes.zip"},
                            dir.path());
  // Neither the archive passed over inside the pak nor a zip without maps is a failure: both are
  // told on the error output, and the status stays 0.
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.console, file_text(std::string(TALLYMAP_SOURCE_DIR) + "/tests/e2e/expected/releases.txt"));
  EXPECT_EQ(result.errors,
            "tallymap: releases/mod_v1.zip: passes over mod/pak0.pak/maps/extras.zip: only a .pak or .pk3 inside a .zip "
            "is opened\n"
            "tallymap: releases/notes.zip: holds no map (.bsp or .map)\n");
  EXPECT_EQ(list_dir(dir / "releases"), (std::vector<std::string>{"jam.zip", "mod_v1.zip", "notes.zip"}));
}

// Mods whose maps are in a deflated pak inside each zip, on threads: a map
// of the next mod waits for the maps of the last to be done with its pak,
// and the console is one thread's.
TEST(Releases, ModsOnThreadsGiveOneThreadsConsole) {
  ScratchDir dir;
  std::vector<std::string> args = {"--no-lev", "--summary"};
  for (int mod = 0; mod < 5; ++mod) {
    std::vector<ArchiveEntry> maps;
    for (int m = 0; m < 3; ++m) {
      std::string text = testing::with_class("worldspawn");
      // The loop includes its end, so map m of a mod holds mod + m + 1 dogs: mod 4 with m 2 runs
      // from 0 to 6 and gives 7, the count looked for below. The maps of one mod thus all differ
      // in their counts.
      for (int dogs = 0; dogs <= mod + m; ++dogs) text += testing::with_class("monster_dog");
      maps.push_back(member("maps/m" + std::to_string(m) + ".map", text));
    }
    const std::string name = "mod" + std::to_string(mod) + ".zip";
    write_file(dir / name, testing::zip_archive({member("m/pak0.pak", testing::pak_archive(maps), true)}));
    args.push_back(name);
  }
  std::vector<std::string> one = args;
  one.insert(one.begin(), {"-j", "1"});
  auto expected = run_program(kBinary, one, dir.path());
  EXPECT_EQ(expected.status, 0) << expected.errors;
  // The run on one thread is the yardstick for the others, so it is checked by itself first: runs
  // that were all wrong in the same way would still compare equal.
  EXPECT_NE(expected.console.find("mod4.zip/m/pak0.pak/maps/m2.map  quake     7"), std::string::npos)
      << expected.console;
  // Each pak holds three maps, so these are fewer threads than one pak has maps, just as many, and
  // more, where threads are left over for the next mod's maps.
  for (const char* jobs : {"2", "3", "8"}) {
    std::vector<std::string> threaded = args;
    threaded.insert(threaded.begin(), {"-j", jobs});
    auto got = run_program(kBinary, threaded, dir.path());
    EXPECT_EQ(got.status, 0) << jobs;
    EXPECT_EQ(got.console, expected.console) << jobs;
  }
}

// --- a member as the same file loose ---------------------------------------------------

// The outpost with a class no game has, which the checks find.
const std::string kOutpostFound = testing::kOutpostLump + testing::with_class("monster_nonesuch", "\"origin\" \"8 8 8\"\n");

// Every output of a run on `target` in `dir`, each name of the map in
// them made @MAP@.
struct Outputs {
  std::string console, report, record, findings, picture;
};
void PrintTo(const Outputs& o, std::ostream* os) {
  *os << o.console << o.report << o.record << o.findings << o.picture;
}
// EXPECT_EQ on two Outputs goes by this alone, so a field added to the struct but not here would
// never be compared.
bool operator==(const Outputs& a, const Outputs& b) {
  return a.console == b.console && a.report == b.report && a.record == b.record && a.findings == b.findings &&
         a.picture == b.picture;
}

std::string unnamed(std::string text, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    // The search goes on from the start of the mark just put in, not from behind it. A name must
    // therefore be neither empty nor a piece of @MAP@, such as MAP, or it would be found in its
    // own replacement without end.
    for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at)) {
      text.replace(at, name.size(), "@MAP@");
    }
  }
  return text;
}

Outputs outputs_of(const ScratchDir& dir, const std::string& target, const std::string& report,
                   const std::vector<std::string>& names) {
  Outputs o;
  // One run gives the report, the record and the picture together; the findings need a second run
  // with --check. The exit status is joined to the text of each, so two runs that print the same
  // but end differently still compare unequal.
  auto counted = run_program(kBinary, {"--json", "run.json", "--html", "page.html", target}, dir.path());
  o.console = unnamed(counted.console + counted.errors + std::to_string(counted.status), names);
  o.report = unnamed(file_text(dir / report), names);
  o.record = unnamed(file_text(dir / "run.json"), names);
  o.picture = unnamed(file_text(dir / "page.html"), names);
  auto checked = run_program(kBinary, {"--check", target}, dir.path());
  o.findings = unnamed(checked.console + checked.errors + std::to_string(checked.status), names);
  return o;
}

class MemberAsLooseTest : public ::testing::TestWithParam<testing::CompiledKind> {};

TEST_P(MemberAsLooseTest, GivesTheSameReportRecordFindingsAndPicture) {
  const testing::CompiledKind& kind = GetParam();
  // Quake's own kinds with their faces, for the picture.
  const bool drawn = std::string(kind.ident, 4) == "\x1d\0\0\0" || std::string(kind.ident, 4) == "BSP2";
  const std::string bsp =
      drawn ? testing::compiled_map_with_boxes(kind, kOutpostFound + '\0', {{{{0, 0, 0}, {64, 64, 64}}}})
            : compiled_map(kind, kOutpostFound + '\0');
  ScratchDir loose, held;
  write_file(loose / "outpost.bsp", bsp);
  write_file(held / "jam.zip", zip_of(member("maps/outpost.bsp", bsp, true)));
  // The names are replaced in this order, so the quoted argument has to come before the bare
  // outpost.bsp it contains. The loose argument is the map while the held one is jam.zip, so each
  // goes as a whole pair; replacing outpost.bsp first would leave "argument": "@MAP@" on this side
  // and a lone @MAP@ on the other.
  const Outputs expected = outputs_of(loose, "outpost.bsp", "outpost.lev", {"\"argument\": \"outpost.bsp\"", "OUTPOST.BSP", "outpost.bsp", "outpost.lev"});
  const Outputs got =
      outputs_of(held, "jam.zip", "jam.outpost.lev", {"jam.zip/maps/outpost.bsp", "jam.outpost.lev", "\"argument\": \"jam.zip\""});
  // Two runs that both found nothing would also be equal, so the made-up class must first show up
  // in the loose map's findings.
  EXPECT_NE(expected.findings.find("monster_nonesuch"), std::string::npos) << expected.findings;
  // Likewise for the picture: the world's outline must be there for the kinds given boxes, and
  // absent for the others.
  EXPECT_EQ(expected.picture.find("class=\"o-world\"") != std::string::npos, drawn);
  EXPECT_EQ(got, expected);
}

INSTANTIATE_TEST_SUITE_P(Kinds, MemberAsLooseTest, ::testing::ValuesIn(kCompiledKinds),
                         testing::title_name<::testing::TestParamInfo<testing::CompiledKind>>);

// --- bad archives ------------------------------------------------------------------

// A member that deflates well, and that a declared size can be made too
// small for.
const std::string kOgres = [] {
  std::string text;
  // Each ogre has an origin of its own, counted up in i, and the text stops at the first one that
  // reaches 70000 bytes. That is far past the 1000 bytes which the size.zip case declares for it.
  for (int i = 0; text.size() < 70000; ++i) {
    text += testing::with_class("monster_ogre", "\"origin\" \"" + std::to_string(i) + " 0 0\"\n");
  }
  return text;
}();

// This must stay above kBadCases, whose rows cut and patch it while they are built: objects in one
// source file are initialized in the order they are defined. The directory stands at the pak's
// end, 64 bytes an entry, so dropping the last 10 bytes cuts into the entry of b.map.
const std::string kTwoPak = testing::pak_archive({member("maps/a.map", kMiniText), member("maps/b.map", kMiniText)});

// A zip of the bad member `maps/bad.map` and a good one after it, with
// `change` made to its bytes.
std::string zip_changed(const ArchiveEntry& bad, void (*change)(std::string&)) {
  // The bad member comes first, so its local header starts at byte 0. The header takes 30 bytes
  // and the name maps/bad.map 12, which puts the data at byte 42; the CRC case flips a bit of byte
  // 45. That member is stored, so the flip changes its text and nothing else.
  std::string zip = testing::zip_archive({bad, member("maps/fine.map", kMiniText)});
  change(zip);
  return zip;
}

struct BadCase {
  const char* title;
  std::string name;   // the archive's
  std::string bytes;
  std::string named;  // what the reason line names: the archive, or its member
  std::string reason;
  // False in the rows where the archive's directory cannot be used, which refuses the archive as a
  // whole; true where only the one member is at fault.
  bool rest_counted;  // the archive's other member is counted
};

const BadCase kBadCases[] = {
    {"a cut pak directory", "cut.pak", kTwoPak.substr(0, kTwoPak.size() - 10), "cut.pak",
     "the archive's directory is cut short (its directory reaches past its end)", false},
    {"a pak entry past the end", "past.pak",
     [] {
       std::string pak = kTwoPak;
       // The last 64 bytes are the entry of b.map: 56 of name, then its offset at 56 and its size
       // at 60. A size of 1000 makes the map reach past the end of this small pak.
       put_int32(pak, pak.size() - 64 + 60, 1000);
       return pak;
     }(),
     "past.pak", "maps/b.map lies past the archive's end", false},
    {"pak entries that overlap", "over.pak",
     [] {
       std::string pak = kTwoPak;
       // This time the offset is changed. Byte 12, right behind the pak's header, is where a.map
       // begins, so both entries now claim the same bytes.
       put_int32(pak, pak.size() - 64 + 56, 12);
       return pak;
     }(),
     "over.pak", "members overlap in the archive (at byte 12)", false},
    {"a cut zip directory", "cut.zip",
     zip_changed(member("maps/bad.map", kMiniText), [](std::string& zip) { put_int32(zip, zip.size() - 6, 0x7FFFFFF0); }),
     "cut.zip", "the archive's directory is cut short (its directory reaches past its end)", false},
    {"a member that inflates past its size", "size.zip",
     zip_changed(member("maps/bad.map", kOgres, true),
                 [](std::string& zip) { put_int32(zip, testing::central_entry(zip) + 24, 1000); }),
     "size.zip/maps/bad.map", "maps/bad.map inflates to another size than its archive says", true},
    {"a member that fails its CRC", "crc.zip",
     zip_changed(member("maps/bad.map", kMiniText), [](std::string& zip) { zip[30 + 12 + 3] ^= 1; }),
     "crc.zip/maps/bad.map", "maps/bad.map fails its CRC-32", true},
    {"a size past 2 GiB", "huge.zip",
     zip_changed(member("maps/bad.map", kMiniText, true),
                 [](std::string& zip) { put_int32(zip, testing::central_entry(zip) + 24, 0x80000001u); }),
     "huge.zip/maps/bad.map", "maps/bad.map is declared larger than 2 GiB", true},
    {"a bomb", "bomb.zip",
     zip_changed(member("maps/bad.map", kMiniText, true),
                 [](std::string& zip) { put_int32(zip, testing::central_entry(zip) + 24, 100u << 20); }),
     "bomb.zip/maps/bad.map", "maps/bad.map would inflate to more than 1000 times its stored size", true},
    {"an encrypted member", "locked.zip",
     [] {
       ArchiveEntry bad = member("maps/bad.map", kMiniText);
       bad.encrypted = true;
       // Nothing is left to patch here; zip_changed is called for the good map it puts behind the
       // bad one, which must still be counted.
       return zip_changed(bad, [](std::string&) {});
     }(),
     "locked.zip/maps/bad.map", "maps/bad.map (method 0) is encrypted", true},
    {"a member of another method", "bzip.zip",
     [] {
       ArchiveEntry bad = member("maps/bad.map", kMiniText);
       // Method 12 is bzip2 in the ZIP format, and the reason line has to give the number.
       bad.method = 12;
       return zip_changed(bad, [](std::string&) {});
     }(),
     "bzip.zip/maps/bad.map", "maps/bad.map (method 12) is stored by a method that tallymap does not read", true},
    {"no archive at all", "text.zip", kMiniText, "text.zip", "not a zip archive", false},
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.title; }
class BadArchiveRunTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadArchiveRunTest, FailsWithItsReasonAndTheRestIsCounted) {
  const BadCase& c = GetParam();
  ScratchDir dir;
  write_file(dir / c.name, c.bytes);
  write_file(dir / "good.map", kMiniText);
  auto result = run_program(kBinary, {"--no-lev", "--summary", c.name, "good.map"}, dir.path());
  EXPECT_EQ(result.status, 255);
  // The error output is compared whole, so a bad archive or member gives exactly one line, and
  // neither fine.map nor good.map adds any.
  EXPECT_EQ(result.errors, "tallymap: " + c.named + ": " + c.reason + "\n");
  EXPECT_NE(result.console.find("ERROR: Couldn't read \"" + c.named + "\".\n"), std::string::npos) << result.console;
  const std::string stem = c.name.substr(0, c.name.find('.'));
  // The space after the name picks out the summary's row. Comparing with rest_counted checks both
  // ways: a row has to be missing where the whole archive was refused.
  EXPECT_EQ(result.console.find(c.name + "/maps/fine.map ") != std::string::npos, c.rest_counted) << result.console;
  // The line feed before the name and the space after it match the summary's row only; the
  // progress line has the name in quotes.
  EXPECT_NE(result.console.find("\nGOOD.MAP "), std::string::npos) << result.console;
  EXPECT_EQ(file_text(dir / c.name), c.bytes);
}

// Two maps of an archive whose reports would share a name are two maps
// of a run that would: the second is refused.
TEST(BadArchives, TwoMembersOfOneReportNameAreRefused) {
  ScratchDir dir;
  // The two lie in different folders, but a report's name takes only the last part of the
  // member's, so both come to jam.a.lev. The first in the archive's order gets it, and its report
  // is still there at the end.
  write_file(dir / "jam.zip",
             testing::zip_archive({member("maps/a.map", kMiniText), member("src/a.map", kMiniText, true)}));
  auto result = run_program(kBinary, {"jam.zip"}, dir.path());
  EXPECT_EQ(result.status, 255);
  EXPECT_EQ(result.console, kBannerLines + testing::done_lines("jam.zip/maps/a.map", "jam.a.lev") +
                                "ERROR: Couldn't open \"jam.a.lev\" for writing.\n");
  EXPECT_EQ(result.errors, "tallymap: jam.a.lev: already written for jam.zip/maps/a.map in this run\n");
  EXPECT_EQ(list_dir(dir.path()), (std::vector<std::string>{"jam.a.lev", "jam.zip"}));
}

#if !defined(_WIN32)
// An archive is read where its bytes stand: a FIFO has none, and is
// refused at once, with no writer waited for.
TEST(BadArchives, AFifoIsRefused) {
  ScratchDir dir;
  ASSERT_EQ(::mkfifo((dir / "piped.zip").c_str(), 0600), 0);
  write_file(dir / "good.map", kMiniText);
  // Opening a FIFO to read normally blocks until a writer comes, and none does here: a tool that
  // simply opened it would hang in this call instead of failing a check below.
  auto result = run_program(kBinary, {"--no-lev", "piped.zip", "good.map"}, dir.path());
  EXPECT_EQ(result.status, 255);
  EXPECT_EQ(result.errors, "tallymap: piped.zip: an archive is read where its bytes stand, and a pipe's cannot be\n");
  EXPECT_EQ(result.console, kBannerLines + "ERROR: Couldn't read \"piped.zip\".\nprocessing \"GOOD.MAP\", please wait...\n");
}
#endif

INSTANTIATE_TEST_SUITE_P(BadArchives, BadArchiveRunTest, ::testing::ValuesIn(kBadCases),
                         testing::title_name<::testing::TestParamInfo<BadCase>>);

}  // namespace
}  // namespace tallymap
