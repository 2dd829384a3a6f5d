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

// An entity lump as compilers write it: no indent, no brushes, the
// brush entities' models by number. Its report is expected/outpost.lev.
inline const std::string kOutpostLump =
    "{\n\"classname\" \"worldspawn\"\n\"message\" \"The Outpost\"\n\"wad\" \"gfx/base.wad\"\n"
    "\"worldtype\" \"2\"\n\"sounds\" \"6\"\n}\n"
    "{\n\"classname\" \"info_player_start\"\n\"origin\" \"0 0 24\"\n}\n"
    "{\n\"classname\" \"info_player_deathmatch\"\n\"origin\" \"128 -64 24\"\n}\n"
    "{\n\"classname\" \"info_player_coop\"\n\"origin\" \"32 0 24\"\n}\n"
    "{\n\"classname\" \"monster_army\"\n\"origin\" \"256 0 24\"\n\"spawnflags\" \"256\"\n}\n"
    "{\n\"classname\" \"monster_ogre\"\n\"origin\" \"512 0 24\"\n}\n"
    "{\n\"classname\" \"item_shells\"\n\"origin\" \"64 64 16\"\n}\n"
    "{\n\"classname\" \"weapon_nailgun\"\n\"origin\" \"96 64 16\"\n\"spawnflags\" \"1792\"\n}\n"
    "{\n\"model\" \"*1\"\n\"classname\" \"trigger_secret\"\n}\n";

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
