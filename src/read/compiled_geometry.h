// What a compiled map's geometry shows from above: each model's faces,
// projected on X-Y, and its bounds, read from the vertex, edge, face and
// model lumps of Quake's BSP29 and BSP2 (Quakespasm Quake/bspfile.h, the
// dface_t, dedge_t and dmodel_t of each). Other compiled kinds keep their
// geometry otherwise, and give none.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/outline_numbers.h"
#include "read/map_input.h"

namespace tallymap {

struct ModelShape {
  OutlineNumbers outlines;  // each face's
  // The bounds that the model lump gives, in whole units.
  std::int32_t mins[3];
  std::int32_t maxs[3];
};

// The models of a compiled map whose file can be read where it stands, in
// model order (0 is the world): none for another kind of file. Fails when
// a lump lies outside the file or a face points outside its lumps.
Expected<std::vector<ModelShape>> read_compiled_models(const MapInput& input);

}  // namespace tallymap
