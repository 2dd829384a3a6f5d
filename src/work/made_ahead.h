// Items made in order on one thread beside the caller, a few ahead of it,
// and taken by the caller in order: a big map's next blocks read while the
// caller scans the one before. Beside run_ordered, the only place in the
// program that starts a thread.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace tallymap {

class MadeAhead {
 public:
  // Starts the thread, which calls make(slot) for items 0, 1, 2, ... in
  // turn, item i into slot i % slots, and at most `slots` items ahead of
  // the ones taken; make returns false after the last item. When no thread
  // can be started, take makes each item itself, on the caller's thread.
  MadeAhead(std::size_t slots, std::function<bool(std::size_t slot)> make);
  // Stops the thread once the item it is making is made, and joins it.
  ~MadeAhead();
  MadeAhead(const MadeAhead&) = delete;
  MadeAhead& operator=(const MadeAhead&) = delete;

  // Waits for the next item and returns its slot; from then on the slot of
  // the item taken before it may be made again. None once the last item
  // was taken. An exception thrown by make is thrown here, in place of the
  // item it was making.
  std::optional<std::size_t> take();

 private:
  void make_items();

  const std::size_t slots_;
  const std::function<bool(std::size_t)> make_;
  std::mutex mutex_;
  std::condition_variable made_;
  std::condition_variable freed_;
  std::size_t made_count_ = 0;  // items made, the last one included
  std::size_t taken_ = 0;       // items taken
  bool last_made_ = false;      // make said that no item follows
  bool stop_ = false;
  // The thread waits, the ring full, until `wake_at` items are taken: half
  // the slots at once, so that the caller wakes it once in slots / 2 items.
  bool waiting_ = false;
  std::size_t wake_at_ = 0;
  std::exception_ptr error_;
  std::thread thread_;
};

}  // namespace tallymap
