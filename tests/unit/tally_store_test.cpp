#include "tally/tally_store.h"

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

TEST(TallyStore, InitLabelsEveryRowAndClearsEverything) {
  TallyStore store;
  store.monsters[3].counts[2] = 7;
  store.deathmatch.resize(150);
  store.deathmatch[120].x = 9;
  store.last_deathmatch_index = 149;
  store.last_coop_index = 3;
  store.secret_count = 2;
  std::strcpy(store.world.message, "an earlier map");
  init_tally_store(store);
  for (std::size_t c = 0; c < kExpectedLabels.size(); ++c) {
    ConstTallyTable table = tally_table(static_cast<const TallyStore&>(store), static_cast<Category>(c));
    ASSERT_EQ(static_cast<std::size_t>(table.row_count), kExpectedLabels[c].size());
    for (std::size_t r = 0; r < kExpectedLabels[c].size(); ++r) {
      const TallyRow& row = table.rows[r];
      std::string label = row.label;
      EXPECT_EQ(label.size(), kLabelChars) << label;
      EXPECT_EQ(label.substr(label.find_first_not_of(' ')), kExpectedLabels[c][r]);
      for (std::int32_t count : row.counts) EXPECT_EQ(count, 0);
      EXPECT_EQ(row.origin.x | row.origin.y | row.origin.z, 0);
    }
  }
  EXPECT_TRUE(store.deathmatch.empty()) << "the list of an earlier scan is gone";
  EXPECT_EQ(deathmatch_origin(store, 120).x, 0);
  EXPECT_EQ(store.last_deathmatch_index, -1);
  EXPECT_EQ(store.last_coop_index, -1);
  EXPECT_EQ(store.secret_count, 0);
  EXPECT_STREQ(store.world.message, "");
  EXPECT_STREQ(store.world.sounds, "");
}

TEST(TallyStore, LabelPaddingAtBothExtremes) {
  TallyStore store;
  init_tally_store(store);
  EXPECT_STREQ(store.monsters[kHellKnight].label, "HELL KNIGHT");
  EXPECT_STREQ(store.artifacts[kMirrorWard].label, "MIRROR WARD");
  EXPECT_STREQ(store.monsters[kDog].label, "        DOG");
  EXPECT_STREQ(store.monsters[kVor].label, "        VOR");
  EXPECT_STREQ(store.artifacts[kBell].label, "       BELL");
}

TEST(TallyStore, CountersWrapInsteadOfOverflowing) {
  EXPECT_EQ(wrapping_increment(2147483647), -2147483647 - 1);
  EXPECT_EQ(wrapping_decrement(-2147483647 - 1), 2147483647);
  EXPECT_EQ(wrapping_increment(-1), 0);
}

}  // namespace
}  // namespace tallymap
