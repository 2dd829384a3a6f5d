// A brush seen from above: the outline its planes bound, each plane read
// from a brush line, and the outlines that a scan draws by kind.
#include "scan/brush_outline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "read/compiled_geometry.h"
#include "read/map_input.h"
#include "read/map_stream_internal.h"
#include "scan/map_scanner.h"
#include "support/cases.h"
#include "support/compiled_map.h"

namespace tallymap {
namespace {

// A 64-unit cube's faces as TrenchBroom writes them, x, y and z, low then
// high; the normal of each comes out of the brush.
const char* const kCube[] = {
    "( 0 0 0 ) ( 0 1 0 ) ( 0 0 1 ) base 0 0 0 1 1",    "( 64 0 0 ) ( 64 0 1 ) ( 64 1 0 ) base 0 0 0 1 1",
    "( 0 0 0 ) ( 0 0 1 ) ( 1 0 0 ) base 0 0 0 1 1",    "( 0 64 0 ) ( 1 64 0 ) ( 0 64 1 ) base 0 0 0 1 1",
    "( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) base 0 0 0 1 1",    "( 0 0 64 ) ( 0 1 64 ) ( 1 0 64 ) base 0 0 0 1 1"};

struct ShapeCase {
  const char* title;
  std::vector<std::string> lines;
  std::vector<OutlinePoint> outline;  // empty: none drawn
  double mins[3];
  double maxs[3];
};

std::vector<std::string> cube_with(int replaced, const std::vector<std::string>& instead) {
  std::vector<std::string> lines;
  for (int i = 0; i < 6; ++i) {
    if (i != replaced) lines.push_back(kCube[i]);
  }
  lines.insert(lines.end(), instead.begin(), instead.end());
  return lines;
}

const ShapeCase kShapeCases[] = {
    {"a 64-unit cube", cube_with(-1, {}), {{0, 0}, {64, 0}, {64, 64}, {0, 64}}, {0, 0, 0}, {64, 64, 64}},
    // x + y <= 64 instead of the high x and y faces.
    {"a wedge",
     [] {
       std::vector<std::string> lines = cube_with(1, {"( 64 0 0 ) ( 64 0 1 ) ( 0 64 0 ) base 0 0 0 1 1"});
       lines.erase(lines.begin() + 2);  // the high y face
       return lines;
     }(),
     {{0, 0}, {64, 0}, {0, 64}},
     {0, 0, 0},
     {64, 64, 64}},
    {"a brush in Valve 220 form",
     {"( 0 0 0 ) ( 0 1 0 ) ( 0 0 1 ) base [ 0 1 0 0 ] [ 0 0 -1 0 ] 0 1 1",
      "( 64 0 0 ) ( 64 0 1 ) ( 64 1 0 ) base [ 0 1 0 0 ] [ 0 0 -1 0 ] 0 1 1",
      "( 0 0 0 ) ( 0 0 1 ) ( 1 0 0 ) base [ 1 0 0 0 ] [ 0 0 -1 0 ] 0 1 1",
      "( 0 64 0 ) ( 1 64 0 ) ( 0 64 1 ) base [ 1 0 0 0 ] [ 0 0 -1 0 ] 0 1 1",
      "( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) base [ 1 0 0 0 ] [ 0 -1 0 0 ] 0 1 1",
      "( 0 0 64 ) ( 0 1 64 ) ( 1 0 64 ) base [ 1 0 0 0 ] [ 0 -1 0 0 ] 0 1 1"},
     {{0, 0}, {64, 0}, {64, 64}, {0, 64}},
     {0, 0, 0},
     {64, 64, 64}},
    // Points that are not whole numbers; the outline is rounded to whole
    // units, half away from zero.
    {"a box between halves and quarters",
     cube_with(0, {"( 0.5 0 0 ) ( 0.5 1 0 ) ( 0.5 0 1 ) base 0 0 0 1 1"}),
     {{1, 0}, {64, 0}, {64, 64}, {1, 64}},
     {0.5, 0, 0},
     {64, 64, 64}},
    {"a wedge through half units",
     [] {
       std::vector<std::string> lines = cube_with(1, {"( 64.5 0 0 ) ( 64.5 0 1 ) ( 0 64.5 0 ) base 0 0 0 1 1"});
       lines.erase(lines.begin() + 2);
       return lines;
     }(),
     {{0, 0}, {65, 0}, {0, 65}},
     {0, 0, 0},
     {64.5, 64.5, 64}},
    // x >= 96 and x <= 64 at once: nothing is behind both.
    {"planes that leave it empty", cube_with(0, {"( 96 0 0 ) ( 96 1 0 ) ( 96 0 1 ) base 0 0 0 1 1"}), {}, {}, {}},
    {"a brush open at the top", cube_with(5, {}), {}, {}, {}},
    {"a single plane", {"( 64 0 0 ) ( 64 0 1 ) ( 0 64 0 ) base 0 0 0 1 1"}, {}, {}, {}},
};

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.title; }
class ShapeTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeTest, OutlinesWhatThePlanesBound) {
  const ShapeCase& c = GetParam();
  std::vector<Plane> planes;
  for (const std::string& line : c.lines) {
    Plane plane;
    ASSERT_TRUE(read_brush_plane(line.data(), line.size(), plane)) << line;
    planes.push_back(plane);
  }
  BrushShape shape;
  const bool drawn = brush_shape(planes.data(), planes.size(), shape);
  ASSERT_EQ(drawn, !c.outline.empty());
  ASSERT_EQ(shape.outline.size(), c.outline.size());
  for (std::size_t i = 0; i < c.outline.size(); ++i) {
    EXPECT_EQ(shape.outline[i].x, c.outline[i].x) << i;
    EXPECT_EQ(shape.outline[i].y, c.outline[i].y) << i;
  }
  if (!drawn) return;
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(shape.mins[k], c.mins[k], 1e-6) << k;
    EXPECT_NEAR(shape.maxs[k], c.maxs[k], 1e-6) << k;
  }
}

INSTANTIATE_TEST_SUITE_P(Brushes, ShapeTest, ::testing::ValuesIn(kShapeCases),
                         testing::title_name<::testing::TestParamInfo<ShapeCase>>);

TEST(BrushLines, OnlyThreePointsMakeAPlane) {
  Plane plane;
  for (const char* line : {"patchDef2", "( 0 0 0 ) ( 1 0 0 )", "( 0 0 0 ) ( 1 1 1 ) ( 2 2 2 ) base 0 0 0 1 1",
                           "( 0 0 x ) ( 1 0 0 ) ( 0 1 0 ) base", "\"classname\" \"worldspawn\""}) {
    EXPECT_FALSE(read_brush_plane(line, std::strlen(line), plane)) << line;
  }
  const char signed_points[] = "( +0 -0 0 ) ( +1 0 0 ) ( 0 1e0 0 ) base 0 0 0 1 1";
  ASSERT_TRUE(read_brush_plane(signed_points, sizeof signed_points - 1, plane));
  EXPECT_EQ(plane.normal[2], -1);
}

// Each outline of a list as its points, y up as the map has it.
using Points = std::vector<std::pair<std::int32_t, std::int32_t>>;
std::vector<Points> outlines_of(const OutlineList& list) {
  std::vector<Points> outlines;
  list.for_each([&](const std::int32_t* xy, std::size_t count) {
    Points& points = outlines.emplace_back();
    for (std::size_t p = 0; p < count; ++p) points.emplace_back(xy[2 * p], xy[2 * p + 1]);
  });
  return outlines;
}

// A scan with the picture: each brush's outline under the kind of entity
// that holds it, and each brush entity's bounds.
TEST(BrushLines, AScanDrawsEachBrushUnderItsKind) {
  std::string cube;
  for (const char* line : kCube) cube += std::string(line) + "\n";
  const std::string map = "{\n\"classname\" \"worldspawn\"\n{\n" + cube + "}\n}\n{\n\"classname\" \"func_door\"\n{\n" +
                          cube + "}\n}\n{\n\"classname\" \"trigger_secret\"\n{\n" + cube + "}\n{\n" + cube + "}\n}\n";
  TallyStore store;
  store.log.keeps_entities = true;
  store.log.draws_outlines = true;
  MemorySource source{map.data(), map.size()};
  ASSERT_TRUE(scan_map(read_memory_source, &source, store));
  const Points square = {{0, 0}, {64, 0}, {64, 64}, {0, 64}};
  EXPECT_EQ(outlines_of(store.log.outlines[kWorldOutline]), std::vector<Points>({square}));
  EXPECT_EQ(outlines_of(store.log.outlines[kFuncOutline]), std::vector<Points>({square}));
  EXPECT_EQ(outlines_of(store.log.outlines[kTriggerOutline]), std::vector<Points>({square, square}));
  ASSERT_EQ(store.log.entities.size(), 3u);
  const EntityRecord& secret = store.log.entities.segments().back().back();
  ASSERT_TRUE(secret.has_bounds);
  EXPECT_EQ(secret.bounds.maxs.x, 64);
  EXPECT_EQ(secret.brushes, 2u);
}

}  // namespace
}  // namespace tallymap

namespace tallymap {
namespace {

TallyStore scan_compiled(const std::string& file) {
  TallyStore store;
  store.log.keeps_entities = true;
  store.log.draws_outlines = true;
  MemorySource source{file.data(), file.size()};
  MapFile map{read_memory_source, read_memory_source_at, &source, true, file.size()};
  MapInput input;
  EXPECT_TRUE(open_map_input(input, map));
  EXPECT_TRUE(scan_map(read_map_input, &input, store));
  Expected<std::vector<ModelShape>> models = read_compiled_models(input);
  EXPECT_TRUE(models);
  if (models) add_compiled_outlines(store, *models);
  return store;
}

// A compiled map's faces, from the tests' own maker: each outline stays
// within the bounds of the brushes it was made of, the world's and the
// door's each under its kind, and the door gets its model's bounds.
TEST(CompiledOutlines, StayWithinTheirBrushes) {
  const std::string lump = "{\n\"classname\" \"worldspawn\"\n}\n{\n\"model\" \"*1\"\n\"classname\" \"func_door\"\n}\n";
  const std::vector<std::vector<testing::Box>> models = {{{{0, 0, 0}, {256, 256, 64}}, {{0, 0, 64}, {32, 32, 128}}},
                                                         {{{64, 64, 0}, {96, 80, 64}}}};
  for (const testing::CompiledKind& kind : {testing::kCompiledKinds[0], testing::kCompiledKinds[1]}) {
    TallyStore store = scan_compiled(testing::compiled_map_with_boxes(kind, lump + '\0', models));
    const std::vector<Points> world = outlines_of(store.log.outlines[kWorldOutline]);
    const std::vector<Points> door = outlines_of(store.log.outlines[kFuncOutline]);
    EXPECT_EQ(world.size(), 12u) << kind.title;
    EXPECT_EQ(door.size(), 6u) << kind.title;
    for (const Points& face : world) {
      for (const auto& [x, y] : face) EXPECT_TRUE(x >= 0 && x <= 256 && y >= 0 && y <= 256) << kind.title << ' ' << x << ' ' << y;
    }
    for (const Points& face : door) {
      for (const auto& [x, y] : face) EXPECT_TRUE(x >= 64 && x <= 96 && y >= 64 && y <= 80) << kind.title << ' ' << x << ' ' << y;
    }
    const EntityRecord& record = store.log.entities.segments().back().back();
    ASSERT_TRUE(record.has_bounds) << kind.title;
    EXPECT_EQ(record.bounds.mins.x, 64);
    EXPECT_EQ(record.bounds.maxs.y, 80);
  }
}

// Other compiled kinds keep their geometry otherwise: entities alone.
TEST(CompiledOutlines, OtherKindsDrawNone) {
  const std::string lump = "{\n\"classname\" \"worldspawn\"\n}\n";
  TallyStore store = scan_compiled(testing::compiled_map(testing::kCompiledKinds[4], lump + '\0'));
  EXPECT_TRUE(store.log.outlines[kWorldOutline].empty());
}

TEST(CompiledOutlines, AModelPastItsFacesIsAnError) {
  const std::string lump = "{\n\"classname\" \"worldspawn\"\n}\n";
  std::string file = testing::compiled_map_with_boxes(testing::kCompiledKinds[0], lump + '\0', {{{{0, 0, 0}, {8, 8, 8}}}});
  // The model's face count (its last int32) far past the face lump.
  testing::put_int32(file, file.size() - 4, 1000);
  MemorySource source{file.data(), file.size()};
  MapFile map{read_memory_source, read_memory_source_at, &source, true, file.size()};
  MapInput input;
  ASSERT_TRUE(open_map_input(input, map));
  EXPECT_FALSE(read_compiled_models(input));
}

}  // namespace
}  // namespace tallymap
