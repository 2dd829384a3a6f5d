// Compiled maps (.bsp) made from a map text, for the tests and the fuzz
// target: a header, a lump directory whose entry 0 is the entity lump, a
// few bytes standing for the other lumps, and the lump itself.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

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

// A box brush, in whole units.
struct Box {
  int mins[3];
  int maxs[3];
};

// A compiled map of Quake's BSP29 or BSP2 `kind` with geometry: model i
// made of the faces of models[i]'s boxes (6 a box, 4 edges a face), with
// the boxes' bounds; model 0 is the world. What a compiler would make of
// those brushes, without its tree.
std::string compiled_map_with_boxes(const CompiledKind& kind, const std::string& lump,
                                    const std::vector<std::vector<Box>>& models);

// Where the entity lump's entry stands in the file, and how to change it.
std::size_t lump_entry_offset(const CompiledKind& kind);
void put_int32(std::string& file, std::size_t at, std::uint32_t value);

}  // namespace tallymap::testing
