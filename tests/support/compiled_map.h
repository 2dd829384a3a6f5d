// Compiled maps (.bsp) made from a map text, for the tests and the fuzz
// target: a header, a lump directory whose entry 0 is the entity lump, a
// few bytes standing for the other lumps, and the lump itself.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace tallymap::testing {

struct CompiledKind {
  const char* title;
  const char* ident;  // four bytes
  bool versioned;     // an int32 version follows the ident
  std::int32_t version;
  int lump_count;  // entries of the directory
  int entry_bytes;
};

// How a test listing shows a kind.
inline void PrintTo(const CompiledKind& kind, std::ostream* os) { *os << kind.title; }

// One kind of each header the tool knows.
extern const CompiledKind kCompiledKinds[8];

// A compiled map of `kind` whose entity lump holds `lump` byte for byte
// (a compiler ends it with a NUL; add one to have it).
std::string compiled_map(const CompiledKind& kind, const std::string& lump);

// Where the entity lump's entry stands in the file, and how to change it.
std::size_t lump_entry_offset(const CompiledKind& kind);
void put_int32(std::string& file, std::size_t at, std::uint32_t value);

}  // namespace tallymap::testing
