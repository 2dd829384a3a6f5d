// The memory that a run's maps on threads share: which growth waits and
// which goes on, each row a few items growing in the order the threads
// might, with whether each step waits.
#include "work/ordered_budget.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "support/cases.h"

namespace tallymap {
namespace {

constexpr BudgetLimits kLimits{100, 2, 1000};  // allowance, tickets, budget

struct Growth {
  std::size_t item;
  std::size_t bytes;
  bool waits = false;
};

struct BudgetCase {
  const char* title;
  std::vector<Growth> steps;
};

const BudgetCase kBudgetCases[] = {
    {"within the allowance", {{1, 60}, {2, 100}, {3, 100}, {4, 100}}},
    {"the item whose turn it is never waits", {{1, 900}, {0, 5000}}},
    {"past the allowance with a ticket, within the budget", {{1, 500}, {2, 300}}},
    {"up to the budget", {{1, 600}, {2, 600}}},
    {"past the budget", {{1, 600}, {2, 700, true}}},
    {"no ticket left", {{1, 200}, {2, 200}, {3, 200, true}}},
    {"the allowance needs no ticket", {{1, 200}, {2, 200}, {3, 100}}},
    {"every seeker waits while the tickets are out", {{1, 200}, {2, 200}, {4, 200, true}, {3, 50}, {3, 200, true}}},
};

void PrintTo(const BudgetCase& c, std::ostream* os) { *os << c.title; }
class OrderedBudgetTest : public ::testing::TestWithParam<BudgetCase> {};

// Each step on a thread of its own; one that should go on must end by
// itself, one that should wait must still be waiting a while later.
TEST_P(OrderedBudgetTest, GrowsOrWaitsAsTheLimitsSay) {
  OrderedBudget budget(kLimits);
  std::vector<std::thread> waiting;
  std::vector<std::atomic<bool>> done(GetParam().steps.size());
  std::size_t i = 0;
  for (const Growth& step : GetParam().steps) {
    std::atomic<bool>& finished = done[i++];
    std::thread grower([&budget, &finished, step] {
      budget.grow(step.item, step.bytes, nullptr);
      finished = true;
    });
    if (!step.waits) {
      grower.join();
      EXPECT_TRUE(finished.load());
      continue;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(finished.load()) << "item " << step.item << " grew by " << step.bytes;
    waiting.push_back(std::move(grower));
  }
  // Once every item before the waiting ones is done, they go on.
  budget.turn_reached(100);
  for (std::thread& grower : waiting) grower.join();
}

INSTANTIATE_TEST_SUITE_P(OrderedBudget, OrderedBudgetTest, ::testing::ValuesIn(kBudgetCases),
                         testing::title_name<::testing::TestParamInfo<BudgetCase>>);

TEST(OrderedBudget, ReleaseLetsAWaitingItemGrow) {
  OrderedBudget budget(kLimits);
  budget.grow(1, 700, nullptr);
  std::atomic<bool> grown{false};
  std::thread second([&] {
    budget.grow(2, 700, nullptr);
    grown = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(grown.load());
  budget.release(1);
  second.join();
  EXPECT_TRUE(grown.load());
}

// The pauses give each thread time to reach its wait: the later item
// seeks first, the earlier one after it.
TEST(OrderedBudget, TheEarliestSeekerGetsAFreedTicket) {
  OrderedBudget budget(kLimits);
  budget.grow(1, 200, nullptr);
  budget.grow(2, 200, nullptr);
  std::atomic<bool> fourth{false}, third{false};
  std::thread later([&] {
    budget.grow(4, 200, nullptr);
    fourth = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  std::thread earlier([&] {
    budget.grow(3, 200, nullptr);
    third = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  budget.release(1);
  earlier.join();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(third.load());
  EXPECT_FALSE(fourth.load()) << "the ticket went to the later item";
  budget.release(2);
  later.join();
}

TEST(OrderedBudget, AWaitingItemGivesBackItsSlot) {
  OrderedBudget budget(kLimits);
  Slots slots(1);
  budget.grow(1, 1100, nullptr);
  std::thread later([&] {
    SlotHeld held(&slots);
    budget.grow(2, 1100, &held);
    EXPECT_TRUE(held.holds());
  });
  // The earlier item takes the one slot while the later one waits.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  {
    SlotHeld mine(&slots);
    EXPECT_TRUE(mine.holds());
  }
  budget.release(1);
  later.join();
}

}  // namespace
}  // namespace tallymap
