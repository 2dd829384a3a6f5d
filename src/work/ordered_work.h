// Ordered work on threads: items 0 to count - 1 are produced on a few
// threads, each by whichever thread claims it first, and consumed on the
// calling thread in their order. With made_ahead.h, the only place in the
// program that starts threads: a big map's chunks, a run's maps and a long
// spawn list's pieces all go through it.
#pragma once

#include <cstddef>
#include <functional>

namespace tallymap {

// The most threads a run uses, whatever the cores.
constexpr int kMaxJobs = 16;

struct OrderedWork {
  std::size_t count = 0;  // items 0 to count - 1
  int threads = 1;        // producers at most; 1 or less: none, the caller does it all
  // How far producers may run ahead: item i is begun only once item
  // i - ahead has been consumed, so that at most `ahead` items are held
  // at once. At least 1.
  std::size_t ahead = 1;
};

// Produces item i with produce(worker, i), where worker (0 to threads - 1)
// names the thread, so that each may keep scratch of its own; then calls
// consume(i) on this thread, in item order, each once its item is done.
// consume returns false when it needs no more items: no item is begun
// after that, and the call returns once the items begun are done.
//
// Every thread is joined before it returns, on every path. An exception
// thrown by produce or consume stops the work and is thrown again here,
// the first one only. When no thread can be started, or `threads` is 1 or
// less, this thread produces and consumes each item in turn.
void run_ordered(const OrderedWork& work, const std::function<void(int worker, std::size_t item)>& produce,
                 const std::function<bool(std::size_t item)>& consume);

}  // namespace tallymap
