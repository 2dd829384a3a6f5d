// A fixed number of slots that threads take and give back: at most that
// many of them do a kind of work at once (scanning on the cores, syncing
// on the disk), whatever the number of threads.
#pragma once

#include <condition_variable>
#include <mutex>

namespace tallymap {

class Slots {
 public:
  explicit Slots(int count) : free_(count) {}
  Slots(const Slots&) = delete;
  Slots& operator=(const Slots&) = delete;

  // Waits for a free slot and takes it.
  void take() {
    std::unique_lock<std::mutex> lock(mutex_);
    freed_.wait(lock, [this] { return free_ > 0; });
    --free_;
  }
  void give() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++free_;
    }
    freed_.notify_one();
  }

 private:
  std::mutex mutex_;
  std::condition_variable freed_;
  int free_;
};

// A slot held until it is given back or the holder goes, on every path.
// A holder of no slots holds nothing.
class SlotHeld {
 public:
  explicit SlotHeld(Slots* slots) : slots_(slots) { take_again(); }
  ~SlotHeld() { give_back(); }
  SlotHeld(const SlotHeld&) = delete;
  SlotHeld& operator=(const SlotHeld&) = delete;

  bool holds() const { return held_; }
  void give_back() {
    if (held_) slots_->give();
    held_ = false;
  }
  // A slot again, after give_back, from the same slots.
  void take_again() {
    if (slots_ == nullptr || held_) return;
    slots_->take();
    held_ = true;
  }

 private:
  Slots* slots_;
  bool held_ = false;
};

}  // namespace tallymap
