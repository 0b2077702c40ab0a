// The map's plane: points and boxes in integer tenths of a pixel, and the few constructions the
// layout makes on them. Integers throughout, so that a picture's bytes never depend on how a
// machine rounds.
#ifndef RIDEDOV_MAP_GEOMETRY_H_
#define RIDEDOV_MAP_GEOMETRY_H_

#include <cstdint>

namespace ridedov::map {

using Tenths = std::int64_t;  ///< tenths of a pixel, the SVG's user unit times ten

struct Point {
  Tenths x = 0;
  Tenths y = 0;
  bool operator<(const Point& o) const { return x != o.x ? x < o.x : y < o.y; }
  bool operator==(const Point& o) const { return x == o.x && y == o.y; }
  bool operator!=(const Point& o) const { return !(*this == o); }
};

/// A box from (x0, y0) to (x1, y1), x1 >= x0 and y1 >= y0.
struct Box {
  Tenths x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  /// True when the insides meet: boxes that only touch along an edge do not overlap.
  bool overlaps(const Box& b) const { return x0 < b.x1 && b.x0 < x1 && y0 < b.y1 && b.y0 < y1; }
  /// True when this box lies within b, edges included.
  bool inside(const Box& b) const { return x0 >= b.x0 && y0 >= b.y0 && x1 <= b.x1 && y1 <= b.y1; }
  /// True when p lies within the box, edges included.
  bool holds(Point p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
  /// Larger by `by` on every side (smaller for a negative `by`).
  Box grown(Tenths by) const { return {x0 - by, y0 - by, x1 + by, y1 + by}; }
  bool operator==(const Box& b) const {
    return x0 == b.x0 && y0 == b.y0 && x1 == b.x1 && y1 == b.y1;
  }
};

/// The box of these half sizes centred on c.
Box box_around(Point c, Tenths half_width, Tenths half_height);

/// The smallest box holding both.
Box spanning(const Box& a, const Box& b);

/// The integer square root, rounded down; 0 for 0 and below.
Tenths isqrt(Tenths v);

/// The distance between two points, rounded down.
Tenths distance(Point a, Point b);

/// Where a ray from c towards t leaves the box of these half sizes around c; c itself when t is c.
Point edge_towards(Point c, Point t, Tenths half_width, Tenths half_height);

/// The point `by` short of b on the way from a; a itself when a lies `by` or nearer to b.
Point short_of(Point a, Point b, Tenths by);

/// True when the segment from a to b passes through the box or touches it.
bool crosses(Point a, Point b, const Box& box);

/// A head of this length whose tip is `tip`, pointing away from `from`: the tip and its two
/// wings, each wing 45% of the length to the side.
struct ArrowHead {
  Point tip, left, right;
};
ArrowHead arrow_head(Point from, Point tip, Tenths length);

/// What a head of this length at `tip` covers, however it is turned.
Box head_box(Point from, Point tip, Tenths length);

/// The compass side of the box that p lies beyond: "N", "NE", "E", "SE", "S", "SW", "W" or
/// "NW" (y grows southwards). A point within the box, or beyond it on neither axis, gives "W"
/// unless it lies east.
const char* compass_side(Point p, const Box& box);

}  // namespace ridedov::map

#endif  // RIDEDOV_MAP_GEOMETRY_H_
