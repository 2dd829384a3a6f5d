/*
 * Checks a freshly built tally store, its wrapping counters and the list that packs spawn points.
 * The store tests reach rows through the per-category table views and then compare with the report
 * itself, so the views and the shared row storage must agree. The spawn list tests keep a plain
 * vector of points beside the packed list and compare both the values read back and the bytes
 * used, since a wrong width could otherwise go unnoticed.
 */
#include "tally/tally_store.h"
#include "tally/tally_store_internal.h"

#include "support/cases.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace tallymap {
namespace {

// The labels of the report, table by table in row order, as they must read.
const std::vector<std::vector<std::string>> kExpectedLabels = {
    {"FISH", "DOG", "ZOMBIE", "OGRE", "KNIGHT", "HELL KNIGHT", "ARMY", "ENFORCER", "VOR", "FIEND", "SHALRATH",
     "WIZARD", "NIBBLET", "CRAWLOID", "SHAMBLER"},
    {"SHELLS", "BIG SHELLS", "SPIKES", "BIG SPIKES", "CELLS", "BIG CELLS", "ROCKETS", "BIG ROCKET", "HEALTH",
     "ROT HEALTH", "SUP HEALTH", "ARMOR 1", "ARMOR 2", "ARMOR INV"},
    {"MIRROR WARD", "ENV SUIT", "INVISO", "INVULN", "QUAD DAMAGE", "GILLMASK", "BELL"},
    {"SUP SHOT", "NAILGUN", "SUP NAILGUN", "GRANADE", "ROCK LAUNCH", "LIGHTNING", "SCATTERGUN", "PULSEBOW",
     "RIVETGUN"},
};

TEST(TallyStore, StartsClearWithEveryRowLabelled) {
  const TallyStore store{};
  for (std::size_t c = 0; c < kExpectedLabels.size(); ++c) {
    ConstTallyTable table = tally_table(store.report, static_cast<Category>(c));
    // Stops the test on a mismatch, because the loop below indexes the table's labels and rows by
    // the expected count.
    ASSERT_EQ(static_cast<std::size_t>(table.row_count), kExpectedLabels[c].size());
    for (std::size_t r = 0; r < kExpectedLabels[c].size(); ++r) {
      // The expected side is a std::string, so this compares text and not pointers.
      EXPECT_EQ(table.labels[r], kExpectedLabels[c][r]);
      EXPECT_LE(std::strlen(table.labels[r]), static_cast<std::size_t>(kLabelChars)) << "fits the report's column";
      for (std::int32_t count : table.rows[r].counts) EXPECT_EQ(count, 0);
    }
  }
  EXPECT_TRUE(store.report.deathmatch.empty());
  // With the list still empty, index 120 is past its end and must read as zero.
  EXPECT_EQ(deathmatch_origin(store.report, 120).x, 0);
  EXPECT_EQ(store.report.last_deathmatch_index, -1);
  EXPECT_EQ(store.report.coop_count, 0);
  EXPECT_EQ(store.report.secret_count, 0);
  EXPECT_STREQ(store.report.world.message, "");
  EXPECT_STREQ(store.report.world.sounds, "");
}

TEST(TallyStore, TablesDoNotOverlap) {
  // Each table's rows are its own: a count in one is in no other table.
  TallyStore store{};
  for (int c = 0; c < kCategoryCount; ++c) {
    TallyTable table = tally_table(store.report, static_cast<Category>(c));
    for (int r = 0; r < table.row_count; ++r) table.rows[r].counts[0] = wrapping_increment(table.rows[r].counts[0]);
  }
  // Walks the shared storage directly: a 0 here would be a row that no table covers, a 2 a row
  // that two tables share.
  for (const TallyRow& row : store.report.rows) EXPECT_EQ(row.counts[0], 1);
}

TEST(TallyStore, CountersWrapInsteadOfOverflowing) {
  // The lowest 32-bit value is written as a subtraction because 2147483648 does not fit an int
  // before the minus sign is applied.
  EXPECT_EQ(wrapping_increment(2147483647), -2147483647 - 1);
  EXPECT_EQ(wrapping_decrement(-2147483647 - 1), 2147483647);
  EXPECT_EQ(wrapping_increment(-1), 0);
}

// Points stand in 16 bits while they fit; the first that does not widens
// its stretch, and every point before and after it reads as it was put.
struct SpawnListCase {
  const char* title;
  std::vector<Origin> pushed;
  std::vector<std::pair<std::size_t, Origin>> set;  // after the pushes
  // Three coordinates take 6 bytes narrow and 12 wide. In the second case one wide point among
  // three widens them all, giving 3 * 12 = 36, not 6 + 12 + 6 = 24.
  std::size_t bytes;                                // what the points take
};

const SpawnListCase kSpawnListCases[] = {
    {"all within 16 bits", {{-32768, 32767, 0}, {100, -200, 24}}, {}, 12},
    {"one past 16 bits widens", {{1, 2, 3}, {32768, 0, 0}, {-4, -5, -6}}, {}, 36},
    {"past 16 bits below", {{0, -32769, 0}}, {}, 12},
    {"the extremes of 32 bits", {{-2147483647 - 1, 2147483647, 7}, {8, 9, 10}}, {}, 24},
    {"a point set past 16 bits widens", {{1, 1, 1}, {2, 2, 2}}, {{0, {0, 0, 70000}}}, 24},
    {"a point set within 16 bits stays narrow", {{1, 1, 1}, {2, 2, 2}}, {{1, {-9, 9, -9}}}, 12},
};

// GoogleTest finds this by argument-dependent lookup and prints the title for a failing case
// instead of its raw contents.
void PrintTo(const SpawnListCase& c, std::ostream* os) { *os << c.title; }
class SpawnListTest : public ::testing::TestWithParam<SpawnListCase> {};

bool same(const Origin& a, const Origin& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

TEST_P(SpawnListTest, ReadsEveryPointAsItWasPut) {
  const SpawnListCase& c = GetParam();
  SpawnList list;
  std::vector<Origin> expected = c.pushed;
  for (const Origin& origin : c.pushed) list.push_back(origin);
  // Sets run after all pushes, so a value past 16 bits has to widen points already stored; the
  // plain vector gets the same change to stay in step.
  for (const auto& [index, origin] : c.set) {
    list.set(index, origin);
    expected[index] = origin;
  }
  ASSERT_EQ(list.size(), expected.size());
  EXPECT_EQ(list.bytes(), c.bytes);
  std::vector<Origin> visited;
  // Reads the points a second way, so that visiting a range and fetching by index are both held to
  // the same values.
  list.for_each(0, list.size(), [&](const Origin& origin) { visited.push_back(origin); });
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_TRUE(same(list.get(i), expected[i])) << "point " << i;
    EXPECT_TRUE(same(visited[i], expected[i])) << "point " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(SpawnLists, SpawnListTest, ::testing::ValuesIn(kSpawnListCases),
                         testing::title_name<::testing::TestParamInfo<SpawnListCase>>);

// Segments handed over whole keep each one's width: a narrow stretch after
// a wide one, and a gap at 0 0 0 between them.
TEST(SpawnLists, AppendedSegmentsKeepTheirWidths) {
  SpawnList list, wide, narrow;
  wide.push_back({100000, 0, 0});
  narrow.push_back({5, 6, 7});
  list.append(std::move(wide));
  // Grows the list from one point to three, which leaves zeros at 1 and 2 and makes the narrow
  // segment start at index 3.
  list.resize(3);
  list.append(std::move(narrow));
  ASSERT_EQ(list.size(), 4u);
  EXPECT_TRUE(same(list.get(0), {100000, 0, 0}));
  EXPECT_TRUE(same(list.get(2), {0, 0, 0}));
  EXPECT_TRUE(same(list.get(3), {5, 6, 7}));
  // The two gap points extend the wide stretch and take its width, so three points are wide and
  // only the last one takes 6 bytes.
  EXPECT_EQ(list.bytes(), 3 * sizeof(Origin) + 6);
}

}  // namespace
}  // namespace tallymap
