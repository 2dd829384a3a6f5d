// Ordered work on threads: the order kept, the bound held, exceptions from
// either side carried to the caller, an early stop, and no thread at all.
#include "work/ordered_work.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <random>
#include <stdexcept>
#include <thread>
#include <string>
#include <vector>

#include "support/cases.h"

namespace tallymap {
namespace {

// Some items take longer than others, so that they finish out of order.
void uneven_pause(std::size_t item) {
  // Pauses of 0 to 600 µs in steps of 50, fixed by the item number so that each run has the same
  // pattern. Item 6 waits 600 µs and item 7 only 50, so 7 tends to finish first.
  std::this_thread::sleep_for(std::chrono::microseconds((item * 7919) % 13 * 50));
}

struct BoundCase {
  const char* title;
  std::size_t count;
  int threads;
  // Item n may begin only while n is below the number consumed plus this.
  std::size_t ahead;
};

const BoundCase kBoundCases[] = {
    {"more threads than the bound", 200, 8, 3},
    {"the bound above the threads", 200, 3, 16},
    {"one item ahead", 50, 4, 1},
    {"fewer items than threads", 3, 16, 32},
};

void PrintTo(const BoundCase& c, std::ostream* os) { *os << c.title; }
class OrderedWorkTest : public ::testing::TestWithParam<BoundCase> {};

TEST_P(OrderedWorkTest, ConsumesInOrderWithinTheBound) {
  const BoundCase& c = GetParam();
  std::atomic<std::size_t> consumed{0};
  std::atomic<std::size_t> beyond_bound{0};
  // Plain ints are enough: each item has its own element, written by the worker that produces it
  // and read once that item is handed over to be consumed.
  std::vector<int> produced(c.count, 0);
  std::vector<std::size_t> order;
  run_ordered(
      {c.count, c.threads, c.ahead},
      [&](int worker, std::size_t item) {
        EXPECT_GE(worker, 0);
        EXPECT_LT(worker, c.threads);
        // With 3 ahead and nothing consumed, items 0 to 2 may begin and item 3 would be counted
        // here. The number consumed only grows, so a late look can miss a breach but cannot invent
        // one.
        if (item >= consumed.load() + c.ahead) ++beyond_bound;
        uneven_pause(item);
        ++produced[item];
      },
      [&](std::size_t item) {
        EXPECT_EQ(produced[item], 1) << "consumed once produced, and produced once";
        order.push_back(item);
        // Counted before the return that lets the next item begin; counted later, a worker could
        // see an old number and report a breach that never was.
        ++consumed;
        return true;
      });
  ASSERT_EQ(order.size(), c.count);
  for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], i);
  EXPECT_EQ(beyond_bound.load(), 0u) << "an item was begun before the one `ahead` places back was consumed";
}

INSTANTIATE_TEST_SUITE_P(Bounds, OrderedWorkTest, ::testing::ValuesIn(kBoundCases),
                         testing::title_name<::testing::TestParamInfo<BoundCase>>);

TEST(OrderedWork, AProducersExceptionReachesTheCaller) {
  std::atomic<int> produced{0};
  EXPECT_THROW(run_ordered(
                   {100, 4, 8},
                   [&](int, std::size_t item) {
                     ++produced;
                     if (item == 37) throw std::runtime_error("item 37");
                   },
                   [&](std::size_t item) {
                     EXPECT_LT(item, 37u) << "nothing after the failed item is consumed";
                     return true;
                   }),
               std::runtime_error);
  // At most items 0 to 36 are consumed, so the last item that may begin is 37 + 8 - 1 = 44, which
  // makes 45 begun.
  EXPECT_LE(produced.load(), 37 + 8) << "no item begun far past the failure";
}

TEST(OrderedWork, AConsumersExceptionReachesTheCaller) {
  std::atomic<int> produced{0};
  EXPECT_THROW(run_ordered({100, 4, 5}, [&](int, std::size_t) { ++produced; },
                           [&](std::size_t item) -> bool {
                             if (item == 10) throw std::logic_error("item 10");
                             return true;
                           }),
               std::logic_error);
  // With items 0 to 9 consumed, items 0 to 14 may begin, which is 15. The one more allows for item
  // 10, whose consumer was entered but threw.
  EXPECT_LE(produced.load(), 10 + 5 + 1);
}

TEST(OrderedWork, AConsumerThatNeedsNoMoreStopsTheWork) {
  std::atomic<std::size_t> highest{0};
  std::vector<std::size_t> order;
  run_ordered(
      {1000, 4, 4},
      [&](int, std::size_t item) {
        std::size_t seen = highest.load();
        // Keeps the maximum without a lock. A failed exchange loads the current value into `seen`,
        // so the loop ends once this item is stored or another thread has stored one at least as
        // high.
        while (item > seen && !highest.compare_exchange_weak(seen, item)) {
        }
      },
      [&](std::size_t item) {
        order.push_back(item);
        return item < 20;
      });
  // Item 20 is consumed too, since it is the one whose consumer says stop: 0 to 20 are 21 items.
  // With 4 ahead, the highest that may have begun is 24.
  EXPECT_EQ(order.size(), 21u);
  EXPECT_LT(highest.load(), 21u + 4) << "no item begun past the bound after the stop";
}

// One thread means the caller's own, and then nothing is produced ahead even though the bound is
// 8: each item is consumed before the next is made. The unguarded `steps` relies on that.
TEST(OrderedWork, WithoutThreadsTheCallerDoesEachInTurn) {
  const std::thread::id caller = std::this_thread::get_id();
  std::vector<std::string> steps;
  run_ordered(
      {3, 1, 8},
      [&](int worker, std::size_t item) {
        EXPECT_EQ(std::this_thread::get_id(), caller);
        EXPECT_EQ(worker, 0);
        steps.push_back("produce " + std::to_string(item));
      },
      [&](std::size_t item) {
        EXPECT_EQ(std::this_thread::get_id(), caller);
        steps.push_back("consume " + std::to_string(item));
        return true;
      });
  EXPECT_EQ(steps, (std::vector<std::string>{"produce 0", "consume 0", "produce 1", "consume 1", "produce 2",
                                             "consume 2"}));
}

TEST(OrderedWork, NoItemsIsNoWork) {
  bool called = false;
  // The assignment in the second callback is meant: it notes the call and returns true.
  run_ordered({0, 8, 4}, [&](int, std::size_t) { called = true; }, [&](std::size_t) { return called = true; });
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace tallymap
