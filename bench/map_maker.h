// Builds large maps for the benchmarks out of the project's example maps.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tallymap::bench {

// The example maps' text, repeated entity by entity to at least
// `target_bytes`, with every brush written `brush_copies` times. Deathmatch
// spawn points come from the first copy only: a real large map is large by
// its brushes and entities, not by thousands of spawn points, and the
// spawn list is the one thing the tool keeps.
std::string make_big_map(const std::vector<std::string>& example_maps, std::size_t target_bytes,
                         int brush_copies = 1);

// How many brush copies give the examples the line mix of real maps.
// Saved levels are mostly brush faces: the 291 real maps that the README's
// Speed section names average 69 bytes a line, 52% of them brush faces.
constexpr int kRealisticBrushCopies = 6;

struct LineMix {
  double bytes_per_line;
  double brush_face_share;  // lines whose first non-blank is "("
};
LineMix line_mix(const std::string& map);

// A map of `spawns` deathmatch spawn points and nothing else, about 70
// bytes each: the case where the report, not the scan, is the big part.
std::string make_spawn_map(int spawns);

// A compiled map (Quake's BSP29) of the entities of `map`, laid out as
// qbsp writes one: about `geometry_bytes` of geometry lumps first (floats
// of a grid, which deflate as a real map's lumps do, to about 40%), the
// entity lump last. What a release's maps/*.bsp is to a reader that wants
// its entities.
std::string make_compiled_map(const std::string& map, std::size_t geometry_bytes, unsigned seed);

// Every pattern and key text of the class tables, one a line, for grep -F.
std::string table_texts();

}  // namespace tallymap::bench
