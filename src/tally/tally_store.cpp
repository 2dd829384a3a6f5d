#include "tally/tally_store.h"

namespace tallymap {

void tally_class(ClassTally& tally, std::string_view classname, std::int64_t count) {
  // A run of one class, as a map's spawn points or its lights come, adds
  // to the entry of the last.
  if (tally.last != nullptr && tally.last->first == classname) {
    tally.last->second += count;
    return;
  }
  auto entry = tally.counts.find(classname);
  if (entry == tally.counts.end()) {
    if (tally.counts.size() >= kMaxClassNames) {
      // Full: the class or the last kept, whichever comes later in byte
      // order, is counted apart.
      auto latest = std::prev(tally.counts.end());
      if (classname > std::string_view(latest->first)) {
        tally.others += count;
        return;
      }
      tally.others += latest->second;
      if (tally.last == &*latest) tally.last = nullptr;
      tally.counts.erase(latest);
    }
    entry = tally.counts.emplace(std::string(classname), 0).first;
  }
  entry->second += count;
  tally.last = &*entry;
}

}  // namespace tallymap
