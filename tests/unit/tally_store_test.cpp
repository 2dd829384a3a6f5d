#include "tally/tally_store.h"
#include "tally/tally_store_internal.h"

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
    ConstTallyTable table = tally_table(store, static_cast<Category>(c));
    ASSERT_EQ(static_cast<std::size_t>(table.row_count), kExpectedLabels[c].size());
    for (std::size_t r = 0; r < kExpectedLabels[c].size(); ++r) {
      EXPECT_EQ(table.labels[r], kExpectedLabels[c][r]);
      EXPECT_LE(std::strlen(table.labels[r]), static_cast<std::size_t>(kLabelChars)) << "fits the report's column";
      for (std::int32_t count : table.rows[r].counts) EXPECT_EQ(count, 0);
    }
  }
  EXPECT_TRUE(store.deathmatch.empty());
  EXPECT_EQ(deathmatch_origin(store, 120).x, 0);
  EXPECT_EQ(store.last_deathmatch_index, -1);
  EXPECT_EQ(store.coop_count, 0);
  EXPECT_EQ(store.secret_count, 0);
  EXPECT_STREQ(store.world.message, "");
  EXPECT_STREQ(store.world.sounds, "");
}

TEST(TallyStore, TablesDoNotOverlap) {
  // Each table's rows are its own: a count in one is in no other table.
  TallyStore store{};
  for (int c = 0; c < kCategoryCount; ++c) {
    TallyTable table = tally_table(store, static_cast<Category>(c));
    for (int r = 0; r < table.row_count; ++r) table.rows[r].counts[0] = wrapping_increment(table.rows[r].counts[0]);
  }
  for (const TallyRow& row : store.rows) EXPECT_EQ(row.counts[0], 1);
}

TEST(TallyStore, CountersWrapInsteadOfOverflowing) {
  EXPECT_EQ(wrapping_increment(2147483647), -2147483647 - 1);
  EXPECT_EQ(wrapping_decrement(-2147483647 - 1), 2147483647);
  EXPECT_EQ(wrapping_increment(-1), 0);
}

}  // namespace
}  // namespace tallymap
