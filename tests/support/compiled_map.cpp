#include "support/compiled_map.h"

namespace tallymap::testing {

// Quake's 15 lumps (and Half-Life's), Quake 2's 19, Quake 3's 17, Source's
// 64 of 16 bytes each, followed by its map revision.
const CompiledKind kCompiledKinds[8] = {
    {"Quake BSP29", "\x1d\0\0\0", false, 0, 15, 8}, {"Quake BSP2", "BSP2", false, 0, 15, 8},
    {"Quake 2PSB", "2PSB", false, 0, 15, 8},         {"Half-Life", "\x1e\0\0\0", false, 0, 15, 8},
    {"Quake 2", "IBSP", true, 38, 19, 8},            {"Quake 3", "IBSP", true, 46, 17, 8},
    {"IBSP 47", "IBSP", true, 47, 17, 8},            {"Source", "VBSP", true, 20, 64, 16},
};

void put_int32(std::string& file, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) file[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::size_t lump_entry_offset(const CompiledKind& kind) { return kind.versioned ? 8 : 4; }

std::string compiled_map(const CompiledKind& kind, const std::string& lump) {
  std::string file(kind.ident, 4);
  if (kind.versioned) {
    file.resize(8);
    put_int32(file, 4, static_cast<std::uint32_t>(kind.version));
  }
  file.resize(file.size() + static_cast<std::size_t>(kind.lump_count * kind.entry_bytes), '\0');
  if (kind.entry_bytes == 16) file.resize(file.size() + 4, '\0');  // Source's map revision
  // Planes, faces and the like before the entities, as compilers order them.
  file += std::string(40, '\x7f');
  put_int32(file, lump_entry_offset(kind), static_cast<std::uint32_t>(file.size()));
  put_int32(file, lump_entry_offset(kind) + 4, static_cast<std::uint32_t>(lump.size()));
  // Lumps after it, which would count if they were read as its text.
  return file + lump + "\n{\n\"classname\" \"monster_army\"\n}\n" + std::string(24, '\x01');
}

}  // namespace tallymap::testing
