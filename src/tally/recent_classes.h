// What the tallies' caches of the classes seen lately go by: a map's
// entities are of a few classes that come again and again, and a cache
// finds one without a search of a whole table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace tallymap {

// A slot among `slots` for a class name, by its length and ends.
inline std::size_t class_name_slot(std::string_view classname, std::size_t slots) {
  if (classname.empty()) return 0;
  const auto first = static_cast<unsigned char>(classname.front()), last = static_cast<unsigned char>(classname.back());
  return (classname.size() * 31u + first * 7u + last) % slots;
}

// A class name against a kept one, eight bytes at a step and the last
// eight overlapping: most are a dozen bytes or two, which a call to the
// library's compare costs more than.
inline bool same_class_name(const std::string& kept, std::string_view name) {
  const std::size_t n = name.size();
  if (kept.size() != n) return false;
  const char* a = kept.data();
  const char* b = name.data();
  if (n < 8) return std::memcmp(a, b, n) == 0;
  auto load64 = [](const char* at) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
  };
  for (std::size_t i = 0; i + 8 < n; i += 8) {
    if (load64(a + i) != load64(b + i)) return false;
  }
  return load64(a + n - 8) == load64(b + n - 8);
}

}  // namespace tallymap
