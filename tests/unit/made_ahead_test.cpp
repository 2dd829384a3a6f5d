// Items made ahead on one thread: taken in order, never made again while
// the caller holds them, exceptions carried, and an early end that joins.
#include "work/made_ahead.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "support/cases.h"

namespace tallymap {
namespace {

struct RingCase {
  const char* title;
  std::size_t slots;
  std::size_t items;
  bool slow_caller;  // else a slow maker
};

const RingCase kRingCases[] = {
    {"two slots, a slow caller", 2, 300, true},
    {"three slots, a slow caller", 3, 300, true},
    {"four slots, a slow maker", 4, 300, false},
    {"eight slots, a slow caller", 8, 500, true},
    {"one item", 4, 1, true},
};

void PrintTo(const RingCase& c, std::ostream* os) { *os << c.title; }
class MadeAheadTest : public ::testing::TestWithParam<RingCase> {};

void pause_for(std::size_t item) { std::this_thread::sleep_for(std::chrono::microseconds(item % 7 * 20)); }

TEST_P(MadeAheadTest, TakesEachItemInOrderAndHoldsItWhileItIsUsed) {
  const RingCase& c = GetParam();
  std::vector<std::atomic<long>> slot_item(c.slots);
  for (auto& item : slot_item) item = -1;
  std::atomic<std::size_t> next_made{0};
  std::size_t taken = 0;
  {
    MadeAhead ahead(c.slots, [&](std::size_t slot) {
      const std::size_t item = next_made++;
      EXPECT_EQ(slot, item % c.slots);
      if (!c.slow_caller) pause_for(item);
      slot_item[slot] = static_cast<long>(item);
      return item + 1 < c.items;
    });
    while (std::optional<std::size_t> slot = ahead.take()) {
      EXPECT_EQ(slot_item[*slot].load(), static_cast<long>(taken)) << "item " << taken << " not in its slot";
      if (c.slow_caller) pause_for(taken);
      // Still this item, though the maker had time to run ahead.
      EXPECT_EQ(slot_item[*slot].load(), static_cast<long>(taken)) << "item " << taken << " made over while held";
      ++taken;
    }
    EXPECT_FALSE(ahead.take()) << "after the last item, none";
  }
  EXPECT_EQ(taken, c.items);
  EXPECT_EQ(next_made.load(), c.items) << "made once each, none past the last";
}

INSTANTIATE_TEST_SUITE_P(Rings, MadeAheadTest, ::testing::ValuesIn(kRingCases),
                         testing::title_name<::testing::TestParamInfo<RingCase>>);

TEST(MadeAhead, AMakersExceptionComesAfterTheItemsBeforeIt) {
  std::size_t taken = 0;
  std::atomic<int> made{0};
  MadeAhead ahead(3, [&](std::size_t) -> bool {
    if (made++ == 5) throw std::runtime_error("item 5");
    return true;
  });
  try {
    while (ahead.take()) ++taken;
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "item 5");
  }
  EXPECT_EQ(taken, 5u);
}

TEST(MadeAhead, ACallerThatStopsEarlyLetsTheMakerGo) {
  // Endless items; the caller takes three and goes, which must not wait
  // for an item that is never taken.
  std::atomic<std::size_t> made{0};
  for (int round = 0; round < 50; ++round) {
    MadeAhead ahead(4, [&](std::size_t) {
      ++made;
      return true;
    });
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(ahead.take());
  }
  EXPECT_GE(made.load(), 150u);
}

}  // namespace
}  // namespace tallymap
