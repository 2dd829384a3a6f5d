// Faults, through the binary: unusable files, full disks and hostile
// input. Each case gives the exact console, the status, the files left
// behind and, where there is one, the report.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "support/expected_report.h"
#include "support/cases.h"
#include "support/files.h"
#include "support/process.h"
#include "support/tool.h"

namespace tallymap {
namespace {

using testing::list_dir;
using testing::reason_line;
using testing::read_file;
using testing::run_program;
using testing::ScratchDir;
using testing::kBannerLines;
using testing::kBinary;
using testing::kMiniMap;
using testing::kOldReport;
using testing::write_file;

// Runs the binary once for each row of kFaultCases, in a scratch directory that the row's setup
// has put into a bad state, and compares console, standard error, exit status, directory listing
// and report with the row. The single test body first skips rows that the platform or the user
// cannot reproduce, then sets up, runs and checks. The report checks read fault.lev, which belongs
// to the default argument "fault", so a row with another argument has to use a report kind that
// reads nothing.
const std::string kSuccess = kBannerLines + testing::done_lines("FAULT.MAP", "fault.lev");
// The console shows the map's name in upper case, while the reason on standard error spells it
// "fault.map", so the two expectations differ in case on purpose.
const std::string kCannotRead = kBannerLines + "ERROR: Couldn't open \"FAULT.MAP\" for reading.\n";

// symlink_status does not follow links, so a symbolic link at the path counts as not regular even
// when it leads to a regular file. The error_code overload keeps a missing path from throwing: it
// simply yields false.
bool is_regular(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ignored));
}

void map_of(const ScratchDir& d, const std::string& bytes) { write_file(d / "fault.map", bytes); }

std::string repeat(const std::string& unit, std::size_t times) {
  std::string out;
  out.reserve(unit.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += unit;
  return out;
}

// One line of 600 bytes without a line feed, cut by the reader into
// lines of 254 characters: each piece holds one "trigger_secret".
constexpr std::size_t kLongLineBytes = 600;
// 14 characters of name plus 240 of filler make 254, exactly one piece of the cut line, so every
// repetition starts a new piece and no name is split across two.
const std::string kSecretUnit = "trigger_secret" + std::string(240, 'x');
constexpr std::int32_t kLongLineSecrets = kLongLineBytes / 254 + 1;

// What the run leaves as the report: none (and an old one, when there was
// one, as it was), the report of a map with no counted entity but for its
// secrets, or any whole report.
enum class Report { kNone, kEmpty, kAnyComplete };
// The kind decides which comparison the test makes. old_report_kept is a separate check made
// before it, so a run that must write nothing can still demand that fault.lev holds kOldReport.
struct ReportAfter {
  Report kind;
  std::int32_t secrets;  // what a kEmpty report shows
  bool old_report_kept;
};
// Also serves rows where fault.lev exists but cannot be read as a report, such as a directory or a
// locked file: nothing is opened, and the listing alone shows that it is there.
constexpr ReportAfter kNoReport{Report::kNone, 0, false};
constexpr ReportAfter kOldReportKept{Report::kNone, 0, true};
constexpr ReportAfter kAnyReport{Report::kAnyComplete, 0, false};
constexpr ReportAfter empty_report(std::int32_t secrets) { return {Report::kEmpty, secrets, false}; }

// Where a case can hold: the permission cases need a user whom the
// permissions bind, devices are POSIX's, and locks are Windows'.
enum class Where { kEverywhere, kPosixAsUser, kPosix, kWindows };

// Rows are filled by position, so a row that sets errors has to spell out where and argument too,
// even when they equal the defaults.
struct FaultCase {
  const char* title;
  // A plain function pointer, so a setup lambda cannot capture anything and gets its directory as
  // the argument.
  void (*setup)(const ScratchDir&);
  std::string console;
  int status;
  // Compared as an ordered list, so the names stand in sorted order, and a leftover temporary file
  // at this level fails the case.
  std::vector<std::string> files_after;  // the scratch dir's whole listing
  ReportAfter report;
  Where where = Where::kEverywhere;
  const char* argument = "fault";
  std::string errors = "";  // standard error: the reason of an error line
};

namespace fs = std::filesystem;

// Unlike the map's name, the report's name keeps its case on the console. This string has to stay
// above kFaultCases, which copies it while the file's globals are initialized in order of
// definition.
const std::string kCannotWrite = kBannerLines + "ERROR: Couldn't open \"fault.lev\" for writing.\n";

// Expected also for the row of 600 bytes, whose three secrets are counted although no entity opens
// or closes there.
const char kNoEntity[] = "tallymap: fault.map: no entity found; is this a map file?\n";

const FaultCase kFaultCases[] = {
    // Files that cannot be used.
    {"map missing", [](const ScratchDir&) {}, kCannotRead, 255, {}, kNoReport, Where::kEverywhere,
     "fault", reason_line("fault.map", ENOENT)},
    {"map missing, old report untouched", [](const ScratchDir& d) { write_file(d / "fault.lev", kOldReport); },
     kCannotRead, 255, {"fault.lev"}, kOldReportKept, Where::kEverywhere, "fault",
     reason_line("fault.map", ENOENT)},
    {"map is a directory",
     [](const ScratchDir& d) {
       // A directory can be opened for reading on some systems and fails only at the first read,
       // so the row asks for EISDIR. The old report beside it shows that the failure comes before
       // fault.lev is touched.
       testing::make_dir(d / "fault.map");
       write_file(d / "fault.lev", kOldReport);
     },
     kCannotRead, 255, {"fault.lev", "fault.map"}, kOldReportKept, Where::kEverywhere, "fault",
     reason_line("fault.map", EISDIR)},
    // A folder typed where a map belongs: its maps were meant.
    {"argument is a folder", [](const ScratchDir& d) { testing::make_dir(d / "sub"); },
     kBannerLines + "ERROR: Couldn't open \"SUB.MAP\" for reading.\n", 255, {"sub"}, kNoReport,
     Where::kEverywhere, "sub", "tallymap: sub: is a folder; give its maps, e.g. sub/*.map\n"},
    {"argument is a folder with its separator", [](const ScratchDir& d) { testing::make_dir(d / "sub"); },
     kBannerLines + "ERROR: Couldn't open \"SUB/.MAP\" for reading.\n", 255, {"sub"}, kNoReport,
     Where::kEverywhere, "sub/", "tallymap: sub/: is a folder; give its maps, e.g. sub/*.map\n"},
    {"map cannot be read",
     [](const ScratchDir& d) {
       map_of(d, kMiniMap);
       // The file is written before its permissions go, since afterwards this process could not
       // open it either.
       fs::permissions(d / "fault.map", fs::perms::none);
     },
     kCannotRead, 255, {"fault.map"}, kNoReport, Where::kPosixAsUser, "fault",
     reason_line("fault.map", EACCES)},
    {"map locked by another program",
     [](const ScratchDir& d) {
       map_of(d, kMiniMap);
       // The lock comes after the write, because a handle that shares nothing would keep the map
       // from being written.
       testing::hold_without_sharing(d / "fault.map");
     },
     kCannotRead, 255, {"fault.map"}, kNoReport, Where::kWindows, "fault",
     reason_line("fault.map", EACCES)},
    {"report path is a directory",
     [](const ScratchDir& d) {
       map_of(d, kMiniMap);
       testing::make_dir(d / "fault.lev");
     },
     kCannotWrite, 255, {"fault.lev", "fault.map"}, kNoReport, Where::kEverywhere, "fault",
     reason_line("fault.lev", EISDIR)},
    {"report directory not writable",
     [](const ScratchDir& d) {
       testing::make_dir(d / "maps");
       write_file(d / "maps/fault.map", kMiniMap);
       // Only the write permission is dropped, and only after the map is in the directory. Read
       // and execute stay, so the map is still found and read, and creating the report is the one
       // step that fails.
       fs::permissions(d / "maps", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                       fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
     },
     kBannerLines + "ERROR: Couldn't open \"maps/fault.lev\" for writing.\n", 255, {"maps"}, kNoReport, Where::kPosixAsUser, "maps/fault", reason_line("maps/fault.lev", EACCES)},
    {"report locked by another program",
     [](const ScratchDir& d) {
       map_of(d, kMiniMap);
       write_file(d / "fault.lev", kOldReport);
       // The row uses kNoReport rather than kOldReportKept: the locked report's content is left
       // unread, and only its place in the listing is checked.
       testing::hold_without_sharing(d / "fault.lev");
     },
     kCannotWrite, 255, {"fault.lev", "fault.map"}, kNoReport, Where::kWindows, "fault",
     reason_line("fault.lev", EACCES)},
    // Hostile input: the run completes with the report the bytes call for,
    // and a file in which no entity opens and closes gets a warning.
    {"empty map", [](const ScratchDir& d) { map_of(d, ""); }, kSuccess, 0, {"fault.lev", "fault.map"},
     empty_report(0), Where::kEverywhere, "fault", kNoEntity},
    {"only Ctrl-Z", [](const ScratchDir& d) { map_of(d, std::string(1000, '\x1a')); }, kSuccess, 0,
     {"fault.lev", "fault.map"}, empty_report(0), Where::kEverywhere, "fault", kNoEntity},
    {"only NUL bytes", [](const ScratchDir& d) { map_of(d, std::string(100000, '\0')); }, kSuccess, 0,
     {"fault.lev", "fault.map"}, empty_report(0), Where::kEverywhere, "fault", kNoEntity},
    {"random binary",
     [](const ScratchDir& d) {
       // The standard fixes this generator's sequence for a given seed, so the 1 MiB of bytes is
       // the same on every platform. The row relies on that, since it expects the exact warning
       // that no entity was found.
       std::mt19937 random(5);
       std::string bytes(1 << 20, '\0');
       for (char& c : bytes) c = static_cast<char>(random());
       map_of(d, bytes);
     },
     kSuccess, 0, {"fault.lev", "fault.map"}, kAnyReport, Where::kEverywhere, "fault", kNoEntity},
    {"a million opening lines", [](const ScratchDir& d) { map_of(d, repeat("{\n", 1000000)); }, kSuccess, 0,
     {"fault.lev", "fault.map"}, empty_report(0), Where::kEverywhere, "fault", kNoEntity},
    {"a million closing lines", [](const ScratchDir& d) { map_of(d, repeat("}\n", 1000000)); }, kSuccess, 0,
     {"fault.lev", "fault.map"}, empty_report(0), Where::kEverywhere, "fault", kNoEntity},
    {"one line of 600 bytes",
     [](const ScratchDir& d) {
       // 600 / 254 + 1 gives 3 copies, or 762 bytes, and the resize cuts them to 600. The reader's
       // pieces are then 254, 254 and 92 bytes long, each beginning with the name, which gives the
       // 3 secrets of kLongLineSecrets.
       std::string bytes = repeat(kSecretUnit, kLongLineBytes / kSecretUnit.size() + 1);
       bytes.resize(kLongLineBytes);
       map_of(d, bytes);
     },
     kSuccess, 0, {"fault.lev", "fault.map"}, empty_report(kLongLineSecrets), Where::kEverywhere, "fault", kNoEntity},
};

// Found by the test library through argument lookup, so a failing case prints its title instead of
// the raw bytes of the struct.
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.title; }
class FaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FaultTest, EndsAsItShould) {
  const FaultCase& c = GetParam();
  // The skips stand before the scratch directory is made and before setup runs, so a setup that
  // makes no sense on this system is never called.
  if (c.where == Where::kPosixAsUser && testing::running_as_root()) GTEST_SKIP() << "root may read and write every file";
  if ((c.where == Where::kPosix || c.where == Where::kPosixAsUser) && testing::kOnWindows) {
    GTEST_SKIP() << "POSIX permissions and devices; Windows has its own case";
  }
  if (c.where == Where::kWindows && !testing::kOnWindows) GTEST_SKIP() << "file locks without sharing are Windows'";
  ScratchDir dir;
  c.setup(dir);
  // Taken before the run, so that a run which crosses midnight can be matched against the date on
  // either side of it.
  std::string date_before = testing::printed_today();

  auto result = run_program(kBinary, {c.argument}, dir.path());

  EXPECT_EQ(result.console, c.console);
  EXPECT_EQ(result.errors, c.errors) << "only the reason of an error line goes to standard error";
  EXPECT_EQ(result.status, c.status);
  EXPECT_EQ(list_dir(dir.path()), c.files_after);
  std::string report;
  if (c.report.old_report_kept) {
    ASSERT_TRUE(read_file(dir / "fault.lev", report));
    EXPECT_EQ(report, kOldReport);
  }
  if (c.report.kind == Report::kNone) return;
  ASSERT_TRUE(is_regular(dir / "fault.lev") && read_file(dir / "fault.lev", report));
  if (c.report.kind == Report::kAnyComplete) {
    // The search accepts a match starting no later than offset 100 and it has to start at 35, so
    // the heading is checked in its exact place while the date after "Printed:" stays open.
    EXPECT_EQ(report.rfind("\r\n  Map File: FAULT.MAP\r\n   Printed: ", 100), 35u);
    // The closing form feed is the sign of a whole report: one cut short would not end in these
    // three bytes.
    EXPECT_EQ(report.substr(report.size() - 3), "\r\n\f");
    EXPECT_NE(report.find("          Secrets: "), std::string::npos);
    return;
  }
  std::string expected = testing::expected_report("empty.lev", date_before);
  // A mismatch may only mean that the date changed during the run, so the expectation is built
  // once more with the present date before the final comparison.
  if (report != expected) expected = testing::expected_report("empty.lev", testing::printed_today());
  std::string secrets_line = "Secrets: " + std::to_string(c.report.secrets) + "\r\n";
  // The stored report shows no secrets, so its last "Secrets: 0" line, 12 bytes with its line end,
  // is swapped for the case's count. With 3 it becomes "Secrets: 3", and with 0 the text stays as
  // it was.
  expected.replace(expected.rfind("Secrets: 0\r\n"), 12, secrets_line);
  EXPECT_EQ(report, expected);
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultTest, ::testing::ValuesIn(kFaultCases),
                         testing::title_name<::testing::TestParamInfo<FaultCase>>);

}  // namespace
}  // namespace tallymap
