// The class and key tables: every row, rule and test where it belongs.
#include "scan/class_key_tables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace tallymap {
namespace {

TEST(ClassTables, EveryRowAndRuleIsInItsTable) {
  for (int c = 0; c < kCategoryCount; ++c) {
    const PatternList& list = kPatternLists[c];
    const CategoryRows& rows = kCategoryRows[c];
    ASSERT_GT(list.count, 0);
    for (int i = 0; i < list.count; ++i) {
      EXPECT_GE(list.patterns[i].row, 0);
      EXPECT_LT(list.patterns[i].row, rows.row_count);
    }
  }
  for (int i = 0; i < kItemVariantCount; ++i) {
    EXPECT_LT(kItemVariants[i].base_row, kItemRowCount);
    EXPECT_LT(kItemVariants[i].variant_row, kItemRowCount);
  }
  // Every key action has its test; the six property keys come first, and
  // the classname, a key too, last.
  for (int k = 0; k < kKeyActionCount; ++k) {
    ASSERT_NE(kKeyTests[k].text, nullptr) << k;
    EXPECT_GT(std::strlen(kKeyTests[k].text), 2u) << k;
    bool whole_key = k <= kTakeSounds || k == kTakeClassname;
    EXPECT_EQ(kKeyTests[k].kind, whole_key ? KeyPlace::kWholeKey : KeyPlace::kAnywhere) << k;
  }
  // Rows with neither a pattern nor a variant rule never count.
  const ClassPattern* monsters = kPatternLists[kMonster].patterns;
  for (int i = 0; i < kPatternLists[kMonster].count; ++i) {
    EXPECT_NE(monsters[i].row, kShalrath);
    EXPECT_NE(monsters[i].row, kNibblet);
  }
}

TEST(ClassTables, NoPatternContainsAnother) {
  // The list order then decides only between two classnames in one line.
  std::vector<std::string> patterns;
  for (int c = 0; c < kCategoryCount; ++c) {
    const PatternList& list = kPatternLists[c];
    for (int i = 0; i < list.count; ++i) patterns.push_back(list.patterns[i].text);
  }
  for (const std::string& a : patterns) {
    for (const std::string& b : patterns) {
      if (a != b) {
        EXPECT_EQ(a.find(b), std::string::npos) << a << " holds " << b;
      }
    }
  }
}

}  // namespace
}  // namespace tallymap
