// Compiled maps (.bsp) through the binary: each header kind counted from
// its entity lump as its text would be, the lump's ends, and every bad
// file an error with nothing written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "support/cases.h"
#include "support/compiled_map.h"
#include "support/expected_report.h"
#include "support/files.h"
#include "support/process.h"
#include "support/tool.h"

namespace tallymap {
namespace {

using testing::compiled_map;
using testing::CompiledKind;
using testing::file_text;
using testing::kCompiledKinds;
using testing::list_dir;
using testing::run_program;
using testing::ScratchDir;
using testing::write_file;
namespace fs = std::filesystem;

// Holds the entity text with no NUL at its end; the rows and helpers below append one where the
// lump should have it.
const std::string& kOutpost = testing::kOutpostLump;

// The report of `file` written as `name` in a fresh folder, with the
// "Map File:" line that names it cut out.
struct Counted {
  std::string report;
  // Both output streams joined, so a failed expectation can show whichever one holds the message.
  std::string console;
  int status;
};
Counted count_in(const ScratchDir& dir, const std::string& name) {
  auto result = run_program(testing::kBinary, {name}, dir.path());
  std::string report = file_text(dir / (name.substr(0, name.find('.')) + ".lev"));
  // The file name is the one line where a .bsp and a .map of the same entities must differ. The
  // newline stays; if none follows, the count exceeds what is left and erase stops at the end.
  std::size_t line = report.find("Map File: ");
  if (line != std::string::npos) report.erase(line, report.find('\n', line) - line);
  return {report, result.console + result.errors, result.status};
}
// Each call gets a folder of its own: two inputs with the same stem write the same report name,
// and the second must not find the first's.
Counted count(const std::string& name, const std::string& file) {
  ScratchDir dir;
  write_file(dir / name, file);
  return count_in(dir, name);
}

TEST(CompiledMap, WritesTheExpectedReport) {
  ScratchDir dir;
  write_file(dir / "outpost.bsp", compiled_map(kCompiledKinds[0], kOutpost + '\0'));
  // The report carries the day it was made. Should midnight pass during the run, the comparison
  // with this date fails and is made once more with the date after the run.
  std::string date_before = testing::printed_today();
  auto result = run_program(testing::kBinary, {"outpost.bsp"}, dir.path());
  EXPECT_EQ(result.console, testing::kBannerLines + testing::done_lines("OUTPOST.BSP", "outpost.lev"));
  EXPECT_EQ(result.errors, "");
  EXPECT_EQ(result.status, 0);
  std::string report = file_text(dir / "outpost.lev");
  std::string expected = testing::expected_report("outpost.lev", date_before);
  if (report != expected) expected = testing::expected_report("outpost.lev", testing::printed_today());
  EXPECT_EQ(report, expected);
}

// What a lump holds, and the map text whose report it must give.
struct LumpCase {
  const char* title;
  std::string lump;
  // Counted as a plain .map, this gives the report to match, so the rows need no stored reports.
  std::string text;
};

// Adding the character '\0' lengthens the string by one byte, where adding the literal "\0" would
// add nothing.
const LumpCase kLumpCases[] = {
    {"a lump ended by its NUL", kOutpost + '\0', kOutpost},
    {"an empty lump", "", ""},
    {"a lump with no NUL ends at its length", kOutpost, kOutpost},
    {"text after the NUL is not read", kOutpost + '\0' + "{\n\"classname\" \"monster_dog\"\n}\n", kOutpost},
    {"a lump cut inside an entity", kOutpost.substr(0, 60) + '\0', kOutpost.substr(0, 60)},
};

class EveryHeaderTest : public ::testing::TestWithParam<CompiledKind> {};

TEST_P(EveryHeaderTest, CountsTheLumpAsItsText) {
  for (const LumpCase& c : kLumpCases) {
    SCOPED_TRACE(c.title);
    Counted compiled = count("e1m1.bsp", compiled_map(GetParam(), c.lump));
    Counted text = count("e1m1.map", c.text);
    EXPECT_EQ(compiled.status, 0);
    EXPECT_EQ(compiled.report, text.report);
    // Two empty reports would compare equal above, so this makes sure that there was something to
    // compare.
    EXPECT_NE(compiled.report, "");
  }
}

INSTANTIATE_TEST_SUITE_P(Headers, EveryHeaderTest, ::testing::ValuesIn(kCompiledKinds),
                         testing::title_name<::testing::TestParamInfo<CompiledKind>>);

// A file that claims to be a compiled map and cannot be read as one.
struct BadCase {
  const char* title;
  std::string file;
  // The message between "tallymap: x.bsp: " and the newline, matched whole.
  const char* reason;
};

// The header kinds by name, for the rows below.
const CompiledKind& kQuake29 = kCompiledKinds[0];
// These names rest on the order of kCompiledKinds: a kind inserted there shifts the indexes, and
// rows would then test another header.
const CompiledKind& kQuakeBsp2 = kCompiledKinds[1];
const CompiledKind& kHalfLife = kCompiledKinds[3];
const CompiledKind& kQuake2 = kCompiledKinds[4];
const CompiledKind& kQuake3 = kCompiledKinds[5];
const CompiledKind& kSourceKind = kCompiledKinds[7];

// Builds a good file, then overwrites only the lump's entry: four bytes of offset, then four of
// length. The values are unsigned so that a row can give a negative one by its bits: 0xFFFFFFF0 is
// 2^32 - 16, which reads as -16.
std::string with_entry(const CompiledKind& kind, std::uint32_t offset, std::uint32_t length) {
  std::string file = compiled_map(kind, kOutpost + '\0');
  testing::put_int32(file, testing::lump_entry_offset(kind), offset);
  testing::put_int32(file, testing::lump_entry_offset(kind) + 4, length);
  return file;
}

std::string with_version(std::int32_t version) {
  std::string file = compiled_map(kQuake2, kOutpost + '\0');
  // The version follows the four bytes of "IBSP".
  testing::put_int32(file, 4, static_cast<std::uint32_t>(version));
  return file;
}

// Must stand above kBadCases: globals of one file are initialised in order, and the rows cut these
// strings and take their size.
const std::string kQuake = compiled_map(kQuake29, kOutpost + '\0');
const std::string kSource = compiled_map(kSourceKind, kOutpost + '\0');

// The 2 GiB row has an offset and a length that each fit a signed 32-bit number, but not their
// sum: 0x7FFFFFF0 + 0x20 is 2147483664. The two-byte row passes its length because a string built
// from the literal alone would stop at the NUL.
const BadCase kBadCases[] = {
    {"a Quake header cut in its entry", kQuake.substr(0, 10), "compiled map header cut short"},
    {"an IBSP header cut in its version", std::string("IBSP\x26", 5), "compiled map header cut short"},
    {"a Source header cut in its entry", kSource.substr(0, 20), "compiled map header cut short"},
    {"an IBSP version no format has", with_version(39), "IBSP version 39 is not known"},
    {"a lump that begins past the end", with_entry(kQuake29, static_cast<std::uint32_t>(kQuake.size()) + 1, 8),
     "entity lump past the end of the file"},
    {"a negative offset", with_entry(kHalfLife, 0xFFFFFFF0u, 8), "entity lump offset is negative (-16)"},
    {"a negative length", with_entry(kQuake29, 80, 0xFFFFFFF0u), "entity lump length is negative (-16)"},
    {"a lump that ends past 2 GiB", with_entry(kQuakeBsp2, 0x7FFFFFF0u, 0x20u),
     "entity lump ends at byte 2147483664, past the 2 GiB that a compiled map's offsets reach"},
    {"a lump longer than the file", with_entry(kQuake3, 80, 1u << 20), "the file ends before its entity lump does"},
    // A name that asks for a compiled map gets one or this error, never
    // its bytes read as map text.
    {"map text named .bsp", kOutpost, "not a compiled map (its header is 7B 0A 22 63)"},
    {"an empty .bsp", "", "not a compiled map (the file is empty)"},
    {"a .bsp of two bytes", std::string("\x1d\0", 2), "not a compiled map (its header is 1D 00)"},
};

// Without this, GoogleTest would print a failing row as the raw bytes of the struct.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.title; }
class BadCompiledMapTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadCompiledMapTest, IsAnErrorWithNothingWritten) {
  const BadCase& c = GetParam();
  ScratchDir dir;
  write_file(dir / "x.bsp", c.file);
  // An older report waits where the run would write its own: the folder's listing shows an added
  // file, and the text compared last shows an overwritten one.
  write_file(dir / "x.lev", testing::kOldReport);
  auto result = run_program(testing::kBinary, {"x.bsp"}, dir.path());
  EXPECT_EQ(result.status, 255);
  EXPECT_EQ(result.console, testing::kBannerLines + "ERROR: Couldn't read \"X.BSP\".\n");
  EXPECT_EQ(result.errors, std::string("tallymap: x.bsp: ") + c.reason + "\n");
  EXPECT_EQ(list_dir(dir.path()), (std::vector<std::string>{"x.bsp", "x.lev"}));
  EXPECT_EQ(file_text(dir / "x.lev"), testing::kOldReport);
}

INSTANTIATE_TEST_SUITE_P(BadFiles, BadCompiledMapTest, ::testing::ValuesIn(kBadCases),
                         testing::title_name<::testing::TestParamInfo<BadCase>>);

#if !defined(_WIN32)
// A compiled map through a FIFO: its header, then its lump, read in order.
TEST(CompiledMap, ThroughAFifoIsReadInOrder) {
  ScratchDir dir;
  ASSERT_EQ(::mkfifo((dir / "outpost.bsp").c_str(), 0600), 0);
  std::string file = compiled_map(kQuake2, kOutpost + '\0');
  // Opening a FIFO to write blocks until a reader opens it, so the feeding needs its own thread
  // while the tool runs on this one.
  std::thread feed([&] {
    int fd = ::open((dir / "outpost.bsp").c_str(), O_WRONLY);
    if (fd >= 0) {
      (void)!::write(fd, file.data(), file.size());
      ::close(fd);
    }
  });
  Counted fifo = count_in(dir, "outpost.bsp");
  // The thread uses `dir` and `file` by reference and must end before they do. A fatal assertion
  // between its start and this join would return early and destroy a joinable thread, which ends
  // the whole program.
  feed.join();
  Counted plain = count("outpost.map", kOutpost);
  EXPECT_EQ(fifo.status, 0) << fifo.console;
  EXPECT_EQ(fifo.report, plain.report);
}

// A device has no compiled map's header; the name asks for one.
TEST(CompiledMap, ADeviceNamedBspIsNoCompiledMap) {
  ScratchDir dir;
  // /dev/zero never ends, so the refusal has to come from the first bytes; a reader that wanted
  // the whole file first would not return.
  fs::create_symlink("/dev/zero", dir / "z.bsp");
  auto result = run_program(testing::kBinary, {"z.bsp"}, dir.path());
  EXPECT_EQ(result.status, 255);
  EXPECT_EQ(result.console, testing::kBannerLines + "ERROR: Couldn't read \"Z.BSP\".\n");
  EXPECT_EQ(result.errors, "tallymap: z.bsp: not a compiled map (its header is 00 00 00 00)\n");
  EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{"z.bsp"});
}
#endif

}  // namespace
}  // namespace tallymap
