// Memory that the items of ordered work share (work/ordered_work.h), for
// items of which a few may grow large (a map of a million spawn points
// among maps of a few dozen). Each item may hold a small allowance freely.
// Past it, an item needs one of a few tickets, handed out earliest item
// first, and the tickets' growth together stays within the budget. The
// item whose turn has come never waits, so the work always moves on, and
// the few large ones cannot each take a sliver of the budget and leave
// all of them waiting.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <map>
#include <mutex>
#include <set>

#include "work/slots.h"

namespace tallymap {

struct BudgetLimits {
  std::size_t allowance = 0;  // what any item may hold without a ticket
  int tickets = 1;            // items past their allowance at once, besides the one whose turn it is
  std::size_t budget = 0;     // what all of them may hold past their allowances
};

class OrderedBudget {
 public:
  explicit OrderedBudget(BudgetLimits limits) : limits_(limits) {}
  OrderedBudget(const OrderedBudget&) = delete;
  OrderedBudget& operator=(const OrderedBudget&) = delete;

  // Item `item` is to hold `bytes` more: returns once it may. While it
  // waits it gives back the slot it holds, if any, and takes one again
  // before it returns, so that the items ahead of it are never kept from
  // their work.
  void grow(std::size_t item, std::size_t bytes, SlotHeld* held);
  // What item `item` held is free again, and its ticket.
  void release(std::size_t item);
  // Every item before `item` is done: its turn has come.
  void turn_reached(std::size_t item);

 private:
  bool may_grow(std::size_t item, std::size_t bytes);

  struct Holding {
    std::size_t bytes = 0;
    bool ticket = false;
  };
  BudgetLimits limits_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::size_t, Holding> holdings_;
  std::set<std::size_t> seeking_;  // items waiting for a ticket
  int tickets_out_ = 0;
  std::size_t past_allowances_ = 0;  // the bytes held past the allowances
  std::size_t turn_ = 0;
};

}  // namespace tallymap
