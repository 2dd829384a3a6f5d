// Whole reports, byte for byte: each case runs the tool on one map in a
// scratch directory and compares the console, the reason lines, the status
// and the whole report with the expected files. An expected report holds
// @PRINTED@ where today's date goes.
#include <gtest/gtest.h>

#include <string>

#include "support/expected_report.h"
#include "support/cases.h"
#include "support/files.h"
#include "support/process.h"
#include "support/tool.h"

namespace tallymap {
namespace {

using testing::ScratchDir;

struct ReportCase {
  const char* title;
  const char* map;       // in the source tree, copied in as <name>.map
  const char* name;      // the argument, and the report's base name
  const char* expected;  // in tests/e2e/expected
  const char* errors;    // standard error: the map's warnings
};

const ReportCase kReportCases[] = {
    {"classic layout", "examples/tower.map", "tower", "tower.lev", ""},
    // The report counts ARMOR INV by its pattern, but the engine looks a
    // spawn function up by its exact name, and id's is item_armorInv.
    {"today's layout", "examples/keep.map", "keep", "keep.lev",
     "tallymap: keep.map: 1 entity of class item_armorinv, which quake does not spawn, counted as placed and no more "
     "(did you mean item_armorInv?); --game chooses another game\n"},
    {"hostile bytes", "tests/fixtures/hostile.map", "hostile", "hostile.lev",
     "tallymap: hostile.map: the wad value has 260 characters, of which the report shows 247\n"},
    {"indented and padded", "tests/fixtures/indented.map", "indented", "indented.lev", ""},
};

void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.title; }
class ReportCaseTest : public ::testing::TestWithParam<ReportCase> {};

TEST_P(ReportCaseTest, WritesTheExpectedReport) {
  const ReportCase& c = GetParam();
  ScratchDir dir;
  std::string map;
  ASSERT_TRUE(testing::read_file(std::string(TALLYMAP_SOURCE_DIR) + "/" + c.map, map)) << c.map;
  testing::write_file(dir / (std::string(c.name) + ".map"), map);
  std::string date_before = testing::printed_today();

  auto result = testing::run_program(testing::kBinary, {c.name}, dir.path());

  std::string name = c.name;
  EXPECT_EQ(result.console, testing::kBannerLines + testing::done_lines(testing::shown_name(name) + ".MAP", name + ".lev"));
  EXPECT_EQ(result.errors, c.errors);
  EXPECT_EQ(result.status, 0);
  std::string report = testing::file_text(dir / (name + ".lev"));
  std::string expected = testing::expected_report(c.expected, date_before);
  // The run may cross midnight.
  if (report != expected) expected = testing::expected_report(c.expected, testing::printed_today());
  EXPECT_EQ(report, expected);
}

INSTANTIATE_TEST_SUITE_P(Reports, ReportCaseTest, ::testing::ValuesIn(kReportCases),
                         testing::title_name<::testing::TestParamInfo<ReportCase>>);

}  // namespace
}  // namespace tallymap
