// A brush seen from above: the outline its planes bound, each plane read
// from a brush line, and the outlines that a scan draws by kind.
#include "scan/brush_outline.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "read/map_stream_internal.h"
#include "scan/map_scanner.h"
#include "support/cases.h"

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

// A scan with the picture: each brush's outline as SVG path data, y up,
// under the kind of entity that holds it, and each brush entity's bounds.
TEST(BrushLines, AScanDrawsEachBrushUnderItsKind) {
  std::string cube;
  for (const char* line : kCube) cube += std::string(line) + "\n";
  const std::string map = "{\n\"classname\" \"worldspawn\"\n{\n" + cube + "}\n}\n{\n\"classname\" \"func_door\"\n{\n" +
                          cube + "}\n}\n{\n\"classname\" \"trigger_secret\"\n{\n" + cube + "}\n{\n" + cube + "}\n}\n";
  TallyStore store;
  store.keeps_entities = true;
  store.draws_outlines = true;
  MemorySource source{map.data(), map.size()};
  ASSERT_TRUE(scan_map(read_memory_source, &source, store));
  const std::string square = "M0 0L64 0L64 -64L0 -64Z";
  EXPECT_EQ(store.outlines[kWorldOutline], square);
  EXPECT_EQ(store.outlines[kFuncOutline], square);
  EXPECT_EQ(store.outlines[kTriggerOutline], square + square);
  ASSERT_EQ(store.entities.size(), 3u);
  const EntityRecord& secret = store.entities.segments().back().back();
  ASSERT_TRUE(secret.has_bounds);
  EXPECT_EQ(secret.bounds.maxs.x, 64);
  EXPECT_EQ(secret.brushes, 2u);
}

}  // namespace
}  // namespace tallymap
