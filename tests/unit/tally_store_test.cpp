#include "tally/tally_store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace tallymap {
namespace {

TEST(TallyStore, EveryRowOfEveryTableHasItsPaddedLabel) {
  TallyStore store;
  store.monsters[3].counts[2] = 7;
  store.deathmatch.resize(150);
  store.deathmatch[120].x = 9;
  init_tally_store(store);
  const int expected_rows[kCategoryCount] = {15, 14, 7, 9};
  for (int c = 0; c < kCategoryCount; ++c) {
    ConstTallyTable table = tally_table(static_cast<const TallyStore&>(store), static_cast<Category>(c));
    LabelList labels = row_labels(static_cast<Category>(c));
    ASSERT_EQ(table.row_count, expected_rows[c]);
    ASSERT_EQ(labels.row_count, expected_rows[c]);
    for (int r = 0; r < table.row_count; ++r) {
      const TallyRow& row = table.rows[r];
      ASSERT_NE(labels.labels[r], nullptr);
      std::string label = row.label;
      EXPECT_EQ(label.size(), kLabelChars) << label;
      EXPECT_EQ(label.substr(label.find_first_not_of(' ')), labels.labels[r]);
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
  EXPECT_EQ(bump(2147483647), -2147483647 - 1);
  EXPECT_EQ(drop(-2147483647 - 1), 2147483647);
  EXPECT_EQ(bump(-1), 0);
}

}  // namespace
}  // namespace tallymap
