#include "work/ordered_work.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace tallymap {
namespace {

constexpr std::size_t kNoItem = static_cast<std::size_t>(-1);

// What the producers and the consumer share, under the mutex.
struct Shared {
  const OrderedWork& work;
  const std::function<void(int, std::size_t)>& produce;
  std::mutex mutex;
  // The consumer waits on `item_done` for `awaited`; a producer wakes it
  // only when it finishes that very item. Producers wait on `room` for the
  // bound; each item consumed lets one more go.
  std::condition_variable item_done;
  std::condition_variable room;
  std::size_t next = 0;      // the next item to claim
  std::size_t consumed = 0;  // items consumed so far
  std::size_t awaited = kNoItem;
  std::vector<bool> done;
  bool stop = false;  // no item is to be begun any more
  std::exception_ptr error;

  // Stops the work; the first exception is the one given back.
  void stop_work(std::exception_ptr failure) {
    if (failure && !error) error = failure;
    stop = true;
    item_done.notify_one();
    room.notify_all();
  }
};

void produce_items(Shared& s, int worker) {
  for (;;) {
    std::size_t item;
    {
      std::unique_lock<std::mutex> lock(s.mutex);
      s.room.wait(lock, [&] { return s.stop || s.next >= s.work.count || s.next < s.consumed + s.work.ahead; });
      if (s.stop || s.next >= s.work.count) return;
      item = s.next++;
    }
    try {
      s.produce(worker, item);
    } catch (...) {
      std::lock_guard<std::mutex> lock(s.mutex);
      s.stop_work(std::current_exception());
      return;
    }
    std::lock_guard<std::mutex> lock(s.mutex);
    s.done[item] = true;
    if (s.awaited == item) s.item_done.notify_one();
  }
}

// The producer threads, stopped and joined when they go, on every path.
struct Crew {
  Shared& shared;
  std::vector<std::thread> threads;
  ~Crew() {
    {
      std::lock_guard<std::mutex> lock(shared.mutex);
      shared.stop_work(nullptr);
    }
    for (std::thread& thread : threads) thread.join();
  }
};

}  // namespace

void run_ordered(const OrderedWork& work, const std::function<void(int worker, std::size_t item)>& produce,
                 const std::function<bool(std::size_t item)>& consume) {
  Shared shared{work, produce, {}, {}, {}, 0, 0, kNoItem, std::vector<bool>(work.count, false), false, nullptr};
  {
    Crew crew{shared, {}};
    const std::size_t wanted = std::min<std::size_t>(static_cast<std::size_t>(std::max(work.threads, 0)), work.count);
    for (std::size_t t = 0; work.threads > 1 && t < wanted; ++t) {
      try {
        crew.threads.emplace_back(produce_items, std::ref(shared), static_cast<int>(t));
      } catch (const std::system_error&) {
        break;  // as many as the system gives
      }
    }
    if (!crew.threads.empty()) {
      for (std::size_t item = 0; item < work.count; ++item) {
        {
          std::unique_lock<std::mutex> lock(shared.mutex);
          shared.awaited = item;
          shared.item_done.wait(lock, [&] { return shared.done[item] || shared.stop; });
          shared.awaited = kNoItem;
          if (!shared.done[item]) break;  // a producer failed
        }
        bool more = false;
        try {
          more = consume(item);
        } catch (...) {
          std::lock_guard<std::mutex> lock(shared.mutex);
          shared.stop_work(std::current_exception());
          break;
        }
        std::lock_guard<std::mutex> lock(shared.mutex);
        ++shared.consumed;
        if (!more) {
          shared.stop_work(nullptr);
          break;
        }
        shared.room.notify_one();
      }
    }
    if (crew.threads.empty()) {
      // No thread: this one does each item in turn.
      for (std::size_t item = 0; item < work.count; ++item) {
        produce(0, item);
        if (!consume(item)) break;
      }
      return;
    }
  }
  if (shared.error) std::rethrow_exception(shared.error);
}

}  // namespace tallymap
