/*
 * Decides when an item may hold more memory, and makes it wait until then. grow asks may_grow
 * under the mutex and counts the bytes after a yes; release and turn_reached change what the
 * answer rests on and wake all waiters to ask again. A ticket, once given, is kept until release.
 */
#include "work/ordered_budget.h"

#include <algorithm>

namespace tallymap {
namespace {

std::size_t past(std::size_t bytes, std::size_t allowance) { return bytes > allowance ? bytes - allowance : 0; }

}  // namespace

// Needs the mutex held, and is more than a question: it may queue the item or give it a ticket,
// which stays even when the budget then refuses.
bool OrderedBudget::may_grow(std::size_t item, std::size_t bytes) {
  Holding& holding = holdings_[item];
  if (item <= turn_ || holding.bytes + bytes <= limits_.allowance) return true;
  if (!holding.ticket) {
    // The earliest item that seeks one gets the next ticket.
    seeking_.insert(item);
    if (tickets_out_ >= limits_.tickets || *seeking_.begin() != item) return false;
    seeking_.erase(item);
    holding.ticket = true;
    ++tickets_out_;
  }
  // Only growth beyond the allowance counts: with an allowance of 10, going from 8 to 13 costs 3.
  const std::size_t more = past(holding.bytes + bytes, limits_.allowance) - past(holding.bytes, limits_.allowance);
  return past_allowances_ + more <= limits_.budget;
}

void OrderedBudget::grow(std::size_t item, std::size_t bytes, SlotHeld* held) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!may_grow(item, bytes)) {
    const bool had_slot = held != nullptr && held->holds();
    if (had_slot) {
      lock.unlock();
      held->give_back();
      lock.lock();
    }
    changed_.wait(lock, [&] { return may_grow(item, bytes); });
    if (had_slot) {
      // The wait for a slot is done without the mutex, so that other items can release meanwhile.
      lock.unlock();
      held->take_again();
      lock.lock();
    }
  }
  Holding& holding = holdings_[item];
  // An item let through by its turn may still be queued; left there, it would keep later items
  // from a ticket.
  seeking_.erase(item);
  past_allowances_ += past(holding.bytes + bytes, limits_.allowance) - past(holding.bytes, limits_.allowance);
  holding.bytes += bytes;
}

void OrderedBudget::release(std::size_t item) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = holdings_.find(item);
    if (found == holdings_.end()) return;
    const Holding& holding = found->second;
    past_allowances_ -= past(holding.bytes, limits_.allowance);
    if (holding.ticket) --tickets_out_;
    seeking_.erase(item);
    holdings_.erase(found);
  }
  changed_.notify_all();
}

void OrderedBudget::turn_reached(std::size_t item) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    turn_ = std::max(turn_, item);
  }
  changed_.notify_all();
}

}  // namespace tallymap
