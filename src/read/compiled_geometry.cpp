/*
 * Turns the binary lumps of a Quake map into flat outlines, grouped by model. The file's first
 * four bytes pick a Layout, the directory behind them says where five lumps lie, and each lump is
 * loaded whole into a string. Indices are then followed from model to faces, to surfedges, to
 * edges, to vertices, whose X and Y become outline points. Record counts come from the loaded
 * sizes, and an index is held against them before it is used to reach a record. An unknown kind of
 * file gives an empty list, a failed read a failure.
 */
#include "read/compiled_geometry.h"

#include <cmath>
#include <cstring>

namespace tallymap {
namespace {

// Quake's lumps (Quakespasm Quake/bspfile.h: LUMP_VERTEXES 3, LUMP_FACES
// 7, LUMP_EDGES 12, LUMP_SURFEDGES 13, LUMP_MODELS 14, of 15).
constexpr int kLumpCount = 15;
constexpr int kVertexLump = 3, kFaceLump = 7, kEdgeLump = 12, kSurfedgeLump = 13, kModelLump = 14;
// The layouts of BSP29 and of BSP2 ("BSP2"): a BSP2 edge holds two uint32,
// a face int32 counts where BSP29's are int16 (dface_t, dedge_t; bsp2_dface_t,
// bsp2_dedge_t). A model is 64 bytes in both: mins, maxs and origin, four
// head nodes, the vis leafs, the first face and the faces' count.
struct Layout {
  unsigned char ident[4];
  std::size_t edge_bytes;
  std::size_t face_bytes;
  // Selects field widths and offsets inside a record, which the record sizes alone do not tell.
  bool wide;
};
constexpr Layout kLayouts[] = {{{29, 0, 0, 0}, 4, 20, false}, {{'B', 'S', 'P', '2'}, 8, 28, true}};
constexpr std::size_t kModelBytes = 64;
constexpr std::size_t kVertexBytes = 12;
// No lump a map's geometry holds comes near this.
constexpr std::uint32_t kMostLumpBytes = 256u << 20;

// Built byte by byte, so neither the host's byte order nor the alignment of p matters. Each byte
// is widened before its shift, since a byte of 128 or more shifted by 24 would not fit an int.
std::uint32_t u32(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
         static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}
std::uint16_t u16(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return static_cast<std::uint16_t>(b[0] | b[1] << 8);
}
float f32(const char* p) {
  const std::uint32_t bits = u32(p);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}
// Rounds to nearest, halves away from zero: 2.5 gives 3, -2.5 gives -3.
std::int32_t whole(float v) {
  // A hostile float (NaN, or past int32) is no coordinate: 0.
  if (!(std::fabs(v) < 2e9f)) return 0;
  return static_cast<std::int32_t>(std::lround(v));
}

Failure broken() { return Failure(FailureCode::kMapNotRead, 0, "its geometry lumps do not fit it"); }

// A directory entry is eight bytes, offset then length, so lump 3 has its entry at bytes 24 to 31.
Expected<std::string> read_lump(const MapInput& input, const char* directory, int lump) {
  const std::uint32_t offset = u32(directory + 8 * lump), length = u32(directory + 8 * lump + 4);
  // The sum is taken in 64 bits, where two large 32-bit values cannot wrap round to a small one.
  // This check comes before the string is allocated, so a false length costs no memory.
  if (offset > INT32_MAX || length > kMostLumpBytes || std::uint64_t{offset} + length > input.file.size) {
    return broken();
  }
  std::string bytes(length, '\0');
  std::size_t got = 0;
  // read_at may give fewer bytes than asked, so it is called until the lump is full; a read of 0
  // bytes before that means the file ended early.
  while (got < length) {
    Expected<std::size_t> n = input.file.read_at(input.file.context, bytes.data() + got, length - got, offset + got);
    if (!n) return n.failure();
    if (*n == 0) return broken();
    got += *n;
  }
  return bytes;
}

}  // namespace

Expected<std::vector<ModelShape>> read_compiled_models(const MapInput& input) {
  std::vector<ModelShape> models;
  const Layout* layout = nullptr;
  for (const Layout& candidate : kLayouts) {
    if (input.compiled && input.head_size >= 4 && std::memcmp(input.head, candidate.ident, 4) == 0) layout = &candidate;
  }
  if (layout == nullptr || !input.file.size_known || input.file.read_at == nullptr) return models;
  char directory[8 * kLumpCount];
  for (std::size_t got = 0; got < sizeof directory;) {
    // The directory follows the four identifying bytes: 15 entries of 8 bytes, file bytes 4 to
    // 123.
    Expected<std::size_t> n = input.file.read_at(input.file.context, directory + got, sizeof directory - got, 4 + got);
    if (!n) return n.failure();
    if (*n == 0) return broken();
    got += *n;
  }
  Expected<std::string> vertices = read_lump(input, directory, kVertexLump);
  Expected<std::string> faces = read_lump(input, directory, kFaceLump);
  Expected<std::string> edges = read_lump(input, directory, kEdgeLump);
  Expected<std::string> surfedges = read_lump(input, directory, kSurfedgeLump);
  Expected<std::string> model_lump = read_lump(input, directory, kModelLump);
  for (const auto* lump : {&vertices, &faces, &edges, &surfedges, &model_lump}) {
    if (!*lump) return lump->failure();
  }
  // The divisions round down, so a partial record at a lump's end is not counted and cannot be
  // indexed.
  const std::size_t vertex_count = vertices->size() / kVertexBytes, edge_count = edges->size() / layout->edge_bytes;
  const std::size_t face_count = faces->size() / layout->face_bytes, surfedge_count = surfedges->size() / 4;
  for (std::size_t m = 0; m < model_lump->size() / kModelBytes; ++m) {
    const char* model = model_lump->data() + m * kModelBytes;
    ModelShape shape;
    for (int k = 0; k < 3; ++k) {
      shape.mins[k] = whole(f32(model + 4 * k));
      shape.maxs[k] = whole(f32(model + 12 + 4 * k));
    }
    // Nine floats (36 bytes), four head nodes (16) and the vis leafs (4) come before the first
    // face, hence 56.
    const std::uint32_t first_face = u32(model + 56), face_total = u32(model + 60);
    // Compared by subtraction because first_face + face_total could wrap in 32 bits. Once this
    // holds, the sum is at most face_count, and the loop below can use it.
    if (first_face > face_count || face_total > face_count - first_face) return broken();
    for (std::uint32_t f = first_face; f < first_face + face_total; ++f) {
      const char* face = faces->data() + std::size_t{f} * layout->face_bytes;
      // firstedge after planenum and side; then numedges.
      const std::uint32_t first_edge = u32(face + (layout->wide ? 8 : 4));
      const std::uint32_t edge_total = layout->wide ? u32(face + 12) : u16(face + 8);
      // Fewer than three edges enclose no area. Skipping comes before begin_outline, so such a
      // face leaves no empty outline behind.
      if (first_edge > surfedge_count || edge_total > surfedge_count - first_edge || edge_total < 3) continue;
      const std::size_t outline = begin_outline(shape.outlines);
      for (std::uint32_t e = 0; e < edge_total; ++e) {
        const auto surfedge = static_cast<std::int32_t>(u32(surfedges->data() + 4 * (std::size_t{first_edge} + e)));
        // Widened to 64 bits before negating, as the lowest int32 has no positive counterpart in
        // 32 bits. A surfedge of -5 gives edge 5.
        const std::uint64_t edge = surfedge < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(std::int64_t{surfedge})
                                                : static_cast<std::uint64_t>(surfedge);
        if (edge >= edge_count) return broken();
        const char* ends = edges->data() + edge * layout->edge_bytes;
        // A negative surfedge walks its edge backwards: from its second vertex.
        const std::size_t side = surfedge < 0 ? 1 : 0;
        // For surfedge -5 in BSP29, the edge starts at byte 20 and its second vertex index is read
        // at byte 22.
        const std::uint32_t vertex = layout->wide ? u32(ends + 4 * side) : u16(ends + 2 * side);
        if (vertex >= vertex_count) return broken();
        const char* v = vertices->data() + std::size_t{vertex} * kVertexBytes;
        // The height at v + 8 is left out, as the outline is the face seen from above.
        add_outline_point(shape.outlines, outline, whole(f32(v)), whole(f32(v + 4)));
      }
    }
    models.push_back(std::move(shape));
  }
  return models;
}

}  // namespace tallymap
