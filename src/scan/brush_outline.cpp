#include "scan/brush_outline.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>

namespace tallymap {
namespace {

// Far past any map's extent (Quake's is 4096 a side, BSP2's 65536): a
// winding this big stands for an unbounded face.
constexpr double kHuge = 1 << 22;
constexpr double kOnPlane = 0.01;

std::size_t skip_spaces(const char* text, std::size_t size, std::size_t i) {
  while (i < size && (text[i] == ' ' || text[i] == '\t')) ++i;
  return i;
}

// A number as C's strtod reads it. Editors write most plane points in
// whole units: those are read digit by digit, the rest by from_chars.
bool read_number(const char* text, std::size_t size, std::size_t& i, double& value) {
  if (i < size && text[i] == '+') ++i;  // from_chars takes no plus sign
  std::size_t j = i + (i < size && text[i] == '-' ? 1 : 0);
  const std::size_t digits = j;
  std::int64_t whole_number = 0;
  while (j < size && j - digits < 15 && text[j] >= '0' && text[j] <= '9') whole_number = whole_number * 10 + (text[j++] - '0');
  const bool plain = j > digits && (j == size || text[j] == ' ' || text[j] == '\t' || text[j] == ')');
  if (plain) {
    value = static_cast<double>(text[i] == '-' ? -whole_number : whole_number);
    i = j;
    return true;
  }
  const std::from_chars_result read = std::from_chars(text + i, text + size, value);
  if (read.ec != std::errc()) return false;
  i = static_cast<std::size_t>(read.ptr - text);
  return true;
}

// "( x y z )" at text[i].
bool read_point(const char* text, std::size_t size, std::size_t& i, double point[3]) {
  i = skip_spaces(text, size, i);
  if (i >= size || text[i] != '(') return false;
  ++i;
  for (int k = 0; k < 3; ++k) {
    i = skip_spaces(text, size, i);
    if (!read_number(text, size, i, point[k])) return false;
  }
  i = skip_spaces(text, size, i);
  if (i >= size || text[i] != ')') return false;
  ++i;
  return true;
}

double dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

struct Point3 {
  double v[3];
};

// A face's points: a square clipped by at most kMaxBrushPlanes planes,
// each of which adds a point at most.
struct Winding {
  std::size_t size = 0;
  Point3 points[kMaxBrushPlanes + 4];
};

// A square on the plane, big enough to stand for all of it.
void base_winding(const Plane& plane, Winding& w) {
  // The axis the normal is most along, and an up vector off it.
  int axis = 0;
  for (int k = 1; k < 3; ++k) {
    if (std::fabs(plane.normal[k]) > std::fabs(plane.normal[axis])) axis = k;
  }
  double up[3] = {0, 0, 0};
  up[axis == 2 ? 0 : 2] = 1;
  const double along = dot(up, plane.normal);
  for (int k = 0; k < 3; ++k) up[k] -= along * plane.normal[k];
  const double length = std::sqrt(dot(up, up));
  for (double& c : up) c /= length;
  const double right[3] = {up[1] * plane.normal[2] - up[2] * plane.normal[1],
                           up[2] * plane.normal[0] - up[0] * plane.normal[2],
                           up[0] * plane.normal[1] - up[1] * plane.normal[0]};
  double origin[3];
  for (int k = 0; k < 3; ++k) origin[k] = plane.normal[k] * plane.dist;
  const double corners[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
  w.size = 4;
  for (std::size_t c = 0; c < 4; ++c) {
    for (int k = 0; k < 3; ++k) {
      w.points[c].v[k] = origin[k] + (corners[c][0] * right[k] + corners[c][1] * up[k]) * kHuge;
    }
  }
}

// The part of the winding behind the plane, into `out`.
void clip_behind(const Winding& w, const Plane& plane, Winding& out) {
  out.size = 0;
  const std::size_t n = w.size;
  for (std::size_t i = 0; i < n; ++i) {
    const Point3& p = w.points[i];
    const Point3& q = w.points[i + 1 == n ? 0 : i + 1];
    const double dp = dot(p.v, plane.normal) - plane.dist;
    const double dq = dot(q.v, plane.normal) - plane.dist;
    // A convex winding cut by a plane keeps at most one point more.
    if (out.size + 2 > std::size(out.points)) return;
    if (dp <= kOnPlane) out.points[out.size++] = p;
    if ((dp > kOnPlane && dq < -kOnPlane) || (dp < -kOnPlane && dq > kOnPlane)) {
      const double t = dp / (dp - dq);
      Point3& cut = out.points[out.size++];
      for (int k = 0; k < 3; ++k) cut.v[k] = p.v[k] + t * (q.v[k] - p.v[k]);
    }
  }
}

std::int64_t cross(const OutlinePoint& o, const OutlinePoint& a, const OutlinePoint& b) {
  return std::int64_t{a.x - o.x} * (b.y - o.y) - std::int64_t{a.y - o.y} * (b.x - o.x);
}

// The convex hull of the points, counter-clockwise (Andrew's monotone chain).
std::vector<OutlinePoint> hull(std::vector<OutlinePoint> points) {
  std::sort(points.begin(), points.end(),
            [](const OutlinePoint& a, const OutlinePoint& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
  points.erase(std::unique(points.begin(), points.end(),
                           [](const OutlinePoint& a, const OutlinePoint& b) { return a.x == b.x && a.y == b.y; }),
               points.end());
  if (points.size() < 3) return points;
  std::vector<OutlinePoint> out(2 * points.size());
  std::size_t k = 0;
  for (const OutlinePoint& p : points) {
    while (k >= 2 && cross(out[k - 2], out[k - 1], p) <= 0) --k;
    out[k++] = p;
  }
  for (std::size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
    while (k >= lower && cross(out[k - 2], out[k - 1], points[i]) <= 0) --k;
    out[k++] = points[i];
  }
  out.resize(k - 1);
  return out;
}

std::int32_t whole(double v) { return static_cast<std::int32_t>(std::lround(v)); }

// A brush of planes along the axes alone, as most are: a box.
bool box_shape(const Plane* planes, std::size_t count, BrushShape& shape, bool& is_box) {
  double mins[3] = {-kHuge, -kHuge, -kHuge}, maxs[3] = {kHuge, kHuge, kHuge};
  for (std::size_t i = 0; i < count; ++i) {
    const double* n = planes[i].normal;
    int axis = -1;
    for (int k = 0; k < 3; ++k) {
      if (n[k] == 0) continue;
      if (axis >= 0 || std::fabs(n[k]) != 1) {
        is_box = false;
        return false;
      }
      axis = k;
    }
    if (axis < 0) {
      is_box = false;
      return false;
    }
    if (n[axis] > 0) {
      maxs[axis] = std::min(maxs[axis], planes[i].dist);
    } else {
      mins[axis] = std::max(mins[axis], -planes[i].dist);
    }
  }
  is_box = true;
  for (int k = 0; k < 3; ++k) {
    if (mins[k] <= -kHuge || maxs[k] >= kHuge || mins[k] >= maxs[k]) return false;  // open or empty
    shape.mins[k] = mins[k];
    shape.maxs[k] = maxs[k];
  }
  // Counter-clockwise from the lowest corner, as the hull would give it;
  // a box thinner than a unit, rounded, is a line or a point.
  const OutlinePoint low{whole(mins[0]), whole(mins[1])}, high{whole(maxs[0]), whole(maxs[1])};
  if (low.x != high.x && low.y != high.y) {
    shape.outline = {low, {high.x, low.y}, high, {low.x, high.y}};
  } else {
    shape.outline = hull({low, high});
  }
  return true;
}

}  // namespace

bool read_brush_plane(const char* text, std::size_t size, Plane& plane) {
  double points[3][3];
  std::size_t i = 0;
  for (auto& point : points) {
    if (!read_point(text, size, i, point)) return false;
  }
  double t1[3], t2[3];
  for (int k = 0; k < 3; ++k) {
    t1[k] = points[0][k] - points[1][k];
    t2[k] = points[2][k] - points[1][k];
  }
  double n[3] = {t1[1] * t2[2] - t1[2] * t2[1], t1[2] * t2[0] - t1[0] * t2[2], t1[0] * t2[1] - t1[1] * t2[0]};
  const double length = std::sqrt(dot(n, n));
  if (!(length > 0)) return false;
  for (int k = 0; k < 3; ++k) plane.normal[k] = n[k] / length;
  plane.dist = dot(points[1], plane.normal);
  return true;
}

bool brush_shape(const Plane* planes, std::size_t count, BrushShape& shape) {
  shape.outline.clear();
  bool is_box = false;
  if (box_shape(planes, count, shape, is_box) || is_box) return !shape.outline.empty();
  // Each face: its plane's winding, clipped by the back of every other.
  std::vector<OutlinePoint> points;
  Winding windings[2];
  for (int k = 0; k < 3; ++k) {
    shape.mins[k] = kHuge;
    shape.maxs[k] = -kHuge;
  }
  count = std::min(count, kMaxBrushPlanes);
  for (std::size_t i = 0; i < count; ++i) {
    int now = 0;
    base_winding(planes[i], windings[now]);
    for (std::size_t j = 0; j < count && windings[now].size >= 3; ++j) {
      if (j == i) continue;
      clip_behind(windings[now], planes[j], windings[1 - now]);
      now = 1 - now;
    }
    const Winding& w = windings[now];
    if (w.size < 3) continue;
    for (std::size_t p_index = 0; p_index < w.size; ++p_index) {
      const Point3& p = w.points[p_index];
      for (int k = 0; k < 3; ++k) {
        // A face that reaches the base winding's edge is open.
        if (std::fabs(p.v[k]) >= kHuge / 2) return false;
        shape.mins[k] = std::min(shape.mins[k], p.v[k]);
        shape.maxs[k] = std::max(shape.maxs[k], p.v[k]);
      }
      points.push_back({whole(p.v[0]), whole(p.v[1])});
    }
  }
  if (points.empty()) return false;
  shape.outline = hull(std::move(points));
  return !shape.outline.empty();
}

}  // namespace tallymap
