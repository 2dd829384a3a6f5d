// A hash of a short text, to compare keys and names without keeping them.
#pragma once

#include <cstdint>
#include <string_view>

namespace tallymap {

// FNV-1a, 64 bits.
inline std::uint64_t text_hash(std::string_view text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return hash;
}

}  // namespace tallymap
