#include "tally/tally_store.h"

namespace tallymap {

namespace {

std::size_t recent_slot(std::string_view classname) {
  if (classname.empty()) return 0;
  const auto first = static_cast<unsigned char>(classname.front()), last = static_cast<unsigned char>(classname.back());
  return (classname.size() * 31u + first * 7u + last) % ClassTally::kRecentSlots;
}

}  // namespace

void tally_class(ClassTally& tally, std::string_view classname, std::int64_t count) {
  // A map's entities are of a few classes, which come again and again.
  const std::size_t slot = recent_slot(classname);
  if (tally.recent[slot] != nullptr && tally.recent[slot]->first == classname) {
    tally.recent[slot]->second += count;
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
      for (auto*& entry : tally.recent) {
        if (entry == &*latest) entry = nullptr;
      }
      tally.counts.erase(latest);
    }
    entry = tally.counts.emplace(std::string(classname), 0).first;
  }
  entry->second += count;
  tally.recent[slot] = &*entry;
}

}  // namespace tallymap
