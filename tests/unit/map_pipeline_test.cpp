// One map through the pipeline, handed to sinks that only look: each
// finds of the map what the run's sinks together asked for and no more,
// and every sink has placed the map's files before any sink takes it.
#include "cli/map_pipeline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/cases.h"
#include "support/files.h"

namespace tallymap {
namespace {

// What a sink saw of the map, at its make and at its take.
struct Seen {
  // The defaults equal what a sink sees when nothing was kept, so only a row that expects true or
  // a count above zero shows that the map's data reached the sink.
  bool kinds = false;
  std::size_t entities_at_make = 0;
  bool outlines_at_make = false;
  std::size_t entities_at_take = 0;
  std::size_t spawn_points_at_take = 0;
  std::size_t findings_at_make = 0;
};

class LookingSink : public Sink {
 public:
  // The list of calls is held by reference and the name as a bare pointer, so both must outlive
  // the sink. Sharing one list between sinks is what puts their calls in a single order.
  LookingSink(Needs needs, std::vector<std::string>& calls, const char* name)
      : needs_(needs), calls_(calls), name_(name) {}
  Needs needs() const override { return needs_; }
  // Unlike place and take, make adds nothing to the list of calls, so the order test compares only
  // those two.
  Done make(MapInFlight& map) override {
    seen.kinds = !map.store.kinds.kinds.empty();
    seen.entities_at_make = map.store.log.entities.size();
    // The one brush in kMap belongs to worldspawn, so the world's entry is the one to look at.
    seen.outlines_at_make = !map.store.log.outlines[kWorldOutline].empty();
    seen.findings_at_make = map.findings.size();

    return {};
  }
  Done place(MapInFlight&, RunFiles&) override {
    calls_.push_back(std::string("place ") + name_);
    return {};
  }
  Done take(MapInFlight& map, RunFiles&) override {
    calls_.push_back(std::string("take ") + name_);
    // Counted a second time because entities may be let go after the make: that row expects 3
    // there and 0 here.
    seen.entities_at_take = map.store.log.entities.size();
    seen.spawn_points_at_take = map.store.report.deathmatch.size();
    return {};
  }
  Seen seen;

 private:
  Needs needs_;
  std::vector<std::string>& calls_;
  const char* name_;
};

// Three entities with two findings (one has no classname, and one
// deathmatch spawn point is fewer than four), and a brush of the world.
const char kMap[] =
    "{\n\"classname\" \"worldspawn\"\n{\n"
    "( 0 0 0 ) ( 0 1 0 ) ( 0 0 1 ) t 0 0 0 1 1\n( 64 0 0 ) ( 64 0 1 ) ( 64 1 0 ) t 0 0 0 1 1\n"
    "( 0 0 0 ) ( 0 0 1 ) ( 1 0 0 ) t 0 0 0 1 1\n( 0 64 0 ) ( 1 64 0 ) ( 0 64 1 ) t 0 0 0 1 1\n"
    "( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) t 0 0 0 1 1\n( 0 0 64 ) ( 0 1 64 ) ( 1 0 64 ) t 0 0 0 1 1\n}\n}\n"
    "{\n\"classname\" \"info_player_deathmatch\"\n\"origin\" \"1 2 3\"\n}\n"
    "{\n\"origin\" \"4 5 6\"\n}\n";

Seen seen_with(const Needs& needs, std::vector<std::string>& calls) {
  testing::ScratchDir dir;
  testing::write_file(dir / "a.map", kMap);
  LookingSink looking(needs, calls, "first");
  // Asks for nothing, so the joined needs are those of the first sink; it is here to give the
  // order of calls a second sink.
  LookingSink other(Needs{}, calls, "second");
  std::vector<Sink*> sinks{&looking, &other};
  MapOptions options;
  options.needs = looking.needs() | other.needs();
  // Set after the line above, which assigns the whole of the needs and would wipe it out.
  options.needs.quiet = true;
  RunItem item;
  item.argument = dir / "a.map";
  item.names = derive_file_names(item.argument);
  std::unique_ptr<MapInFlight> map = map_in_flight_for(item, 1);
  RunFiles run;
  RunTally tally;
  handle_map(*map, item, options, run, sinks);
  // EXPECT and not ASSERT, since a fatal assertion returns void and this function returns a value.
  EXPECT_TRUE(finish_map(*map, run, sinks, tally, nullptr)) << failure_reason(map->failure.why);
  return looking.seen;
}

// After the needs, the fields follow the order of Seen. The findings row, for example, expects
// kinds, 3 entities and no outlines at the make, nothing at the take, and 2 findings.
struct NeedsCase {
  const char* title;
  Needs needs;
  bool kinds;
  std::size_t entities_at_make;
  bool outlines_at_make;
  std::size_t entities_at_take;
  std::size_t spawn_points_at_take;
  std::size_t findings_at_make;
};

// Six bools in a row compile in any order, so keep the arguments in step with the column heads
// above the table. Needs not named here keep their defaults.
Needs needing(bool kinds, bool entities, bool outlines, bool spawn_points_at_turn, bool entities_at_turn,
              bool findings) {
  Needs needs;
  needs.kinds = kinds;
  needs.entities = entities;
  needs.outlines = outlines;
  needs.spawn_points_at_turn = spawn_points_at_turn;
  needs.entities_at_turn = entities_at_turn;
  needs.findings = findings;
  return needs;
}

//                 kinds  entities outlines spawns@turn entities@turn findings
const NeedsCase kNeedsCases[] = {
    {"the report's tally alone", needing(false, false, false, false, false, false), false, 0, false, 0, 0, 0},
    {"the kinds", needing(true, false, false, false, false, false), true, 0, false, 0, 0, 0},
    {"the spawn points to the map's turn", needing(false, false, false, true, false, false), false, 0, false, 0, 1,
     0},
    {"the entities, let go after the make", needing(true, true, false, false, false, false), true, 3, false, 0, 0, 0},
    {"the entities and outlines to the map's turn", needing(true, true, true, false, true, false), true, 3, true, 3,
     0, 0},
    {"the findings", needing(true, true, false, false, false, true), true, 3, false, 0, 0, 2},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// NeedsCase; without it a failing row is printed as raw bytes.
void PrintTo(const NeedsCase& c, std::ostream* os) { *os << c.title; }
class NeedsTest : public ::testing::TestWithParam<NeedsCase> {};

TEST_P(NeedsTest, EachSinkFindsWhatTheRunsSinksNeed) {
  const NeedsCase& c = GetParam();
  std::vector<std::string> calls;
  const Seen seen = seen_with(c.needs, calls);
  // Non-fatal checks, so one run of a row reports every field that differs.
  EXPECT_EQ(seen.kinds, c.kinds);
  EXPECT_EQ(seen.entities_at_make, c.entities_at_make);
  EXPECT_EQ(seen.outlines_at_make, c.outlines_at_make);
  EXPECT_EQ(seen.entities_at_take, c.entities_at_take);
  EXPECT_EQ(seen.spawn_points_at_take, c.spawn_points_at_take);
  EXPECT_EQ(seen.findings_at_make, c.findings_at_make);
}

// GoogleTest requires the names made from the titles to be unique within the suite, so two rows
// must not share a title.
INSTANTIATE_TEST_SUITE_P(Pipeline, NeedsTest, ::testing::ValuesIn(kNeedsCases),
                         testing::title_name<::testing::TestParamInfo<NeedsCase>>);

// Comparing the whole list also proves that each call comes exactly once; placing and taking one
// sink before the next would fail.
TEST(Pipeline, EverySinkPlacesTheMapsFilesBeforeAnySinkTakesIt) {
  std::vector<std::string> calls;
  seen_with(Needs{}, calls);
  EXPECT_EQ(calls, (std::vector<std::string>{"place first", "place second", "take first", "take second"}));
}

}  // namespace
}  // namespace tallymap
