// Which report may go in place on its own map's thread, before the map's
// turn: one that no earlier map of the run writes, once every earlier map
// has told where its own goes. Each row tells and asks in the order the
// threads might.
#include "output/run_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/cases.h"
#include "support/files.h"

namespace tallymap {
namespace {

// A report name in the scratch folder; "" for a map that writes no report,
// "device" for one written in place, "nowhere/…" for a folder that is not
// there.
struct Step {
  bool tell;                   // else ask
  std::size_t map;
  std::string report = "";     // tell: where its report goes
  bool first = false;          // ask: whether it may go in place now
};

Step tell(std::size_t map, std::string report) { return {true, map, std::move(report)}; }
Step ask(std::size_t map, bool first) { return {false, map, "", first}; }

struct PlacesCase {
  const char* title;
  std::vector<Step> steps;
};

const PlacesCase kPlacesCases[] = {
    {"the first map", {tell(0, "a.lev"), ask(0, true)}},
    {"a later map with an earlier one's report waits",
     {tell(0, "a.lev"), tell(1, "a.lev"), ask(0, true), ask(1, false)}},
    {"one spelled another way waits too", {tell(0, "a.lev"), tell(1, "./a.lev"), ask(1, false)}},
    {"an earlier map not yet told holds a later one back",
     {tell(1, "b.lev"), ask(1, false), tell(0, "a.lev"), ask(1, true)}},
    {"a later map with the same report does not hold an earlier one back",
     {tell(1, "a.lev"), tell(0, "a.lev"), ask(0, true), ask(1, false)}},
    {"an earlier map that writes no report", {tell(0, ""), tell(1, "a.lev"), ask(1, true)}},
    {"an earlier device", {tell(0, "device"), tell(1, "a.lev"), ask(1, true)}},
    {"told twice, the first telling holds", {tell(0, ""), tell(0, "a.lev"), tell(1, "a.lev"), ask(1, true)}},
    {"a place that cannot be found waits for its turn", {tell(0, "nowhere/a.lev"), ask(0, false)}},
    {"and holds back every later map", {tell(0, "nowhere/a.lev"), tell(1, "b.lev"), ask(1, false)}},
};

void PrintTo(const PlacesCase& c, std::ostream* os) { *os << c.title; }
class ReportPlacesTest : public ::testing::TestWithParam<PlacesCase> {};

TEST_P(ReportPlacesTest, AReportGoesInPlaceAheadOnlyWhenNoEarlierMapWritesIt) {
  testing::ScratchDir dir;
  ReportPlaces places;
  for (const Step& step : GetParam().steps) {
    if (!step.tell) {
      EXPECT_EQ(report_place_is_first(places, step.map), step.first) << "map " << step.map;
      continue;
    }
    if (step.report.empty()) {
      tell_report_place(places, step.map, nullptr);
      continue;
    }
    OutputFile report;
    report.mode = step.report == "device" ? OutputMode::kInPlace : OutputMode::kReplaced;
    report.target = dir / step.report;
    tell_report_place(places, step.map, &report);
  }
}

INSTANTIATE_TEST_SUITE_P(ReportPlaces, ReportPlacesTest, ::testing::ValuesIn(kPlacesCases),
                         testing::title_name<::testing::TestParamInfo<PlacesCase>>);

}  // namespace
}  // namespace tallymap
