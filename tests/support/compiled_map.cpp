/*
 * Builds .bsp files as byte strings in memory, with integers written low byte first whatever the
 * host's order. compiled_map writes the header, a zeroed directory and filler, patches entry 0
 * once the entity lump's position is known, then appends that lump and decoy bytes.
 * compiled_map_with_boxes gathers geometry in separate strings, takes its base file from
 * compiled_map, and appends each string after patching its entry. put_int32 overwrites bytes that
 * must already exist, while put_float and put_uint grow their string.
 */
#include "support/compiled_map.h"

#include <algorithm>
#include <cstring>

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
  // The explicit length keeps the NULs of idents such as "\x1d\0\0\0", where a plain C string
  // conversion would stop after one byte.
  std::string file(kind.ident, 4);
  if (kind.versioned) {
    file.resize(8);
    put_int32(file, 4, static_cast<std::uint32_t>(kind.version));
  }
  // The zeroed directory ends at 4 + 15 * 8 = 124 bytes for Quake, and at 8 + 64 * 16 = 1032 for
  // Source.
  file.resize(file.size() + static_cast<std::size_t>(kind.lump_count * kind.entry_bytes), '\0');
  if (kind.entry_bytes == 16) file.resize(file.size() + 4, '\0');  // Source's map revision
  // Planes, faces and the like before the entities, as compilers order them.
  file += std::string(40, '\x7f');
  // The file's size is the lump's offset only here, after the filler and before the lump is
  // appended: 124 + 40 = 164 for Quake.
  put_int32(file, lump_entry_offset(kind), static_cast<std::uint32_t>(file.size()));
  put_int32(file, lump_entry_offset(kind) + 4, static_cast<std::uint32_t>(lump.size()));
  // Lumps after it, which would count if they were read as its text.
  return file + lump + "\n{\n\"classname\" \"monster_army\"\n}\n" + std::string(24, '\x01');
}

namespace {

void put_float(std::string& out, float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const std::size_t at = out.size();
  out.resize(at + 4);
  put_int32(out, at, bits);
}
void put_uint(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

std::string compiled_map_with_boxes(const CompiledKind& kind, const std::string& lump,
                                    const std::vector<std::vector<Box>>& models) {
  // Outside BSP2, edges hold 16-bit vertex numbers and put_uint drops higher bits, so 8192 boxes
  // of 8 vertices are the limit.
  const bool wide = std::string(kind.ident, 4) == "BSP2";
  std::string vertices, edges, surfedges, faces, model_lump;
  std::uint32_t vertex_count = 0, edge_count = 0, face_count = 0;
  // Each face's corners, as indices of a box's eight (bit 0 x, 1 y, 2 z).
  const int kFaces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
  for (const std::vector<Box>& model : models) {
    const std::uint32_t first_face = face_count;
    int mins[3] = {0, 0, 0}, maxs[3] = {0, 0, 0};
    for (std::size_t b = 0; b < model.size(); ++b) {
      const Box& box = model[b];
      for (int k = 0; k < 3; ++k) {
        mins[k] = b == 0 ? box.mins[k] : std::min(mins[k], box.mins[k]);
        maxs[k] = b == 0 ? box.maxs[k] : std::max(maxs[k], box.maxs[k]);
      }
      const std::uint32_t first_vertex = vertex_count;
      for (int corner = 0; corner < 8; ++corner) {
        // Corner 5 is binary 101, so it takes the maximum x, minimum y and maximum z.
        for (int k = 0; k < 3; ++k) put_float(vertices, static_cast<float>((corner >> k) & 1 ? box.maxs[k] : box.mins[k]));
        ++vertex_count;
      }
      for (const auto& face : kFaces) {
        // Entries are 4 bytes, so this is the index of the face's first surfedge. Faces share no
        // edges, which keeps surfedge n equal to edge n.
        const std::uint32_t first_edge = static_cast<std::uint32_t>(surfedges.size() / 4);
        for (int e = 0; e < 4; ++e) {
          put_uint(edges, first_vertex + static_cast<std::uint32_t>(face[e]), wide ? 4 : 2);
          // The modulo closes the loop: the fourth edge runs from corner 3 back to corner 0.
          put_uint(edges, first_vertex + static_cast<std::uint32_t>(face[(e + 1) % 4]), wide ? 4 : 2);
          put_uint(surfedges, edge_count++, 4);
        }
        // plane, side, first edge, edge count, texinfo, styles, light offset
        put_uint(faces, 0, wide ? 4 : 2);
        put_uint(faces, 0, wide ? 4 : 2);
        put_uint(faces, first_edge, 4);
        put_uint(faces, 4, wide ? 4 : 2);
        put_uint(faces, 0, wide ? 4 : 2);
        put_uint(faces, 0, 4);
        // Read as an int32 this is -1, meaning no light data. It completes a record of 20 bytes,
        // or 28 when wide.
        put_uint(faces, 0xFFFFFFFFu, 4);
        ++face_count;
      }
    }
    for (int k = 0; k < 3; ++k) put_float(model_lump, static_cast<float>(mins[k]));
    for (int k = 0; k < 3; ++k) put_float(model_lump, static_cast<float>(maxs[k]));
    for (int k = 0; k < 3; ++k) put_float(model_lump, 0);  // origin
    for (int k = 0; k < 5; ++k) put_uint(model_lump, 0, 4);  // head nodes, vis leafs
    put_uint(model_lump, first_face, 4);
    // A model's faces are contiguous, so a start and a count describe them: after a one-box world,
    // model 1 starts at face 6.
    put_uint(model_lump, face_count - first_face, 4);
  }
  std::string file = compiled_map(kind, lump);
  const std::pair<int, const std::string*> lumps[] = {
      {3, &vertices}, {7, &faces}, {12, &edges}, {13, &surfedges}, {14, &model_lump}};
  for (const auto& [index, bytes] : lumps) {
    // This position assumes an unversioned header with 8-byte entries; index 14 lands at 116, the
    // last of 15. The offset must be taken before the bytes are appended.
    put_int32(file, 4 + 8 * static_cast<std::size_t>(index), static_cast<std::uint32_t>(file.size()));
    put_int32(file, 4 + 8 * static_cast<std::size_t>(index) + 4, static_cast<std::uint32_t>(bytes->size()));
    file += *bytes;
  }
  return file;
}

}  // namespace tallymap::testing
