// What only the tests need of the store.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tally/tally_store.h"

namespace tallymap {

// The origin recorded for deathmatch spawn point `index`; 0 0 0 when its
// entity was never committed. The report reads the list in order instead.
inline Origin deathmatch_origin(const ReportTally& store, std::int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= store.deathmatch.size()) return Origin{};
  return store.deathmatch.get(static_cast<std::size_t>(index));
}

}  // namespace tallymap
