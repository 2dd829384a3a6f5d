// A brush seen from above: the convex polygon that its planes bound,
// projected on X-Y, as the picture draws it. A brush is the part of space
// behind every one of its planes, each given by three points as the
// editors write them (id's qbsp: Quake-Tools qutils/QBSP/MAP.C:337-351,
// the normal (p0 - p1) x (p2 - p1); BRUSH.C:360-388, each face the plane's
// winding clipped by the back of every other).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tallymap {

struct Plane {
  double normal[3];
  double dist;
};

// A point of an outline, in whole map units.
struct OutlinePoint {
  std::int32_t x;
  std::int32_t y;
};

// The most planes a brush is read with: a brush of more (none that an
// editor makes) is drawn from its first ones.
constexpr std::size_t kMaxBrushPlanes = 64;

// The plane of a brush line, "( x y z ) ( x y z ) ( x y z ) texture ...",
// as Quake, Valve 220 and Quake 2 maps give it; false for any other line,
// and for three points on one line, which bound nothing.
bool read_brush_plane(const char* text, std::size_t size, Plane& plane);

struct BrushShape {
  std::vector<OutlinePoint> outline;  // counter-clockwise, empty when the planes leave no volume
  double mins[3];
  double maxs[3];
};

// The shape of a brush of these planes: its outline seen from above and
// its bounds. A brush whose planes leave it empty, or leave it open, has
// no outline.
bool brush_shape(const Plane* planes, std::size_t count, BrushShape& shape);

}  // namespace tallymap
