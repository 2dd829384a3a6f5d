/*
 * Runs make on a second thread over a ring of slots while the caller takes the results in the same
 * order. The two sides meet in two counts under the mutex, items made and items taken: make_items
 * waits while the ring is full, take while nothing is ready. The slot last taken stays the
 * caller's until its next take.
 */
#include "work/made_ahead.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace tallymap {

// With one slot, item 1 could begin only after it had itself been taken, so there are at least 2.
MadeAhead::MadeAhead(std::size_t slots, std::function<bool(std::size_t slot)> make)
    : slots_(std::max<std::size_t>(slots, 2)), make_(std::move(make)) {
  try {
    thread_ = std::thread(&MadeAhead::make_items, this);
  } catch (const std::system_error&) {
    // No thread: take makes each item itself.
  }
}

MadeAhead::~MadeAhead() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  freed_.notify_one();
  if (thread_.joinable()) thread_.join();
}

void MadeAhead::make_items() {
  for (std::size_t item = 0;; ++item) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // The slot of item i held item i - slots, which is free once the
      // item after that one was taken.
      const std::size_t need = item < slots_ ? 0 : item - slots_ + 2;
      if (!stop_ && taken_ < need) {
        // Sleeping past `need` saves wake-ups: with 4 slots, item 4 needs 2 taken but sleeps until
        // 3, which the 4 items already made can supply.
        wake_at_ = need + (slots_ - 1) / 2;
        waiting_ = true;
        freed_.wait(lock, [&] { return stop_ || taken_ >= wake_at_; });
        waiting_ = false;
      }
      if (stop_) return;
    }
    bool more = false;
    try {
      more = make_(item % slots_);
    } catch (...) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        error_ = std::current_exception();
      }
      made_.notify_one();
      return;
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++made_count_;
      last_made_ = !more;
    }
    made_.notify_one();
    if (!more) return;
  }
}

std::optional<std::size_t> MadeAhead::take() {
  if (!thread_.joinable()) {
    if (last_made_) return std::nullopt;
    const std::size_t slot = taken_ % slots_;
    last_made_ = !make_(slot);
    ++taken_;
    return slot;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  made_.wait(lock, [&] { return made_count_ > taken_ || last_made_ || error_; });
  // Items made before a failure are still handed out first; the error comes after them.
  if (made_count_ > taken_) {
    const std::size_t slot = taken_ % slots_;
    ++taken_;
    const bool wake = waiting_ && taken_ >= wake_at_;
    lock.unlock();
    if (wake) freed_.notify_one();
    return slot;
  }
  if (error_) std::rethrow_exception(error_);
  return std::nullopt;
}

}  // namespace tallymap
