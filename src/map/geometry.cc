/*
 * Plane geometry for placing boxes, lines and arrowheads, in integers so that a drawing comes out
 * the same everywhere. Lengths go through isqrt, which rounds down, and divisions truncate towards
 * zero. Products are formed before dividing to keep precision, so coordinates must be small enough
 * for their squares to fit in Tenths. The y axis grows downwards: compass_side takes a smaller y
 * as north.
 */
#include "map/geometry.h"

#include <algorithm>
#include <cmath>

namespace ridedov::map {

Box box_around(Point c, Tenths half_width, Tenths half_height) {
  return {c.x - half_width, c.y - half_height, c.x + half_width, c.y + half_height};
}

Box spanning(const Box& a, const Box& b) {
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// The double's root, corrected to the exact integer.
Tenths isqrt(Tenths v) {
  // Zero and negative values end here, before the square root could give a NaN.
  if (v <= 0) return 0;
  auto r = static_cast<Tenths>(std::sqrt(static_cast<double>(v)));
  while (r * r > v) --r;
  while ((r + 1) * (r + 1) <= v) ++r;
  return r;
}

Tenths distance(Point a, Point b) {
  return isqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}

Point edge_towards(Point c, Point t, Tenths half_width, Tenths half_height) {
  const Tenths dx = t.x - c.x, dy = t.y - c.y;
  if (dx == 0 && dy == 0) return c;
  // The ray meets an upright side first when its slope is at most the box's.
  const Tenths ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
  // Slopes are compared by cross-multiplying, without a division. With half sizes 30 and 10 and a
  // target 60 right and 10 down, 600 >= 300 picks the right side, at 10 * 30 / 60 = 5 below the
  // centre. A positive half_width keeps ax from being 0 in this branch.
  if (ax * half_height >= ay * half_width) {
    return {c.x + (dx > 0 ? half_width : -half_width), c.y + dy * half_width / ax};
  }
  return {c.x + dx * half_height / ay, c.y + (dy > 0 ? half_height : -half_height)};
}

Point short_of(Point a, Point b, Tenths by) {
  const Tenths d = distance(a, b);
  // A segment no longer than the cut collapses to its start instead of turning back past it.
  if (d <= by) return a;
  return {b.x - (b.x - a.x) * by / d, b.y - (b.y - a.y) * by / d};
}

bool crosses(Point a, Point b, const Box& box) {
  // Strict comparisons, so a segment that only touches the box's edge counts as crossing.
  if (std::max(a.x, b.x) < box.x0 || std::min(a.x, b.x) > box.x1 || std::max(a.y, b.y) < box.y0 ||
      std::min(a.y, b.y) > box.y1) {
    return false;
  }
  // Clipped against each side in turn (Liang-Barsky): a comparison of exact quotients, so the
  // same on every machine.
  const Tenths dx = b.x - a.x, dy = b.y - a.y;
  double t0 = 0, t1 = 1;
  const Tenths p[4] = {-dx, dx, -dy, dy};
  const Tenths q[4] = {a.x - box.x0, box.x1 - a.x, a.y - box.y0, box.y1 - a.y};
  for (int i = 0; i < 4; ++i) {
    // Parallel to this side: it can't be cut here, only lie wholly outside it.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = static_cast<double>(q[i]) / static_cast<double>(p[i]);
    // A negative p enters through this side and raises t0; a positive one leaves and lowers t1.
    // Nothing is left inside once t0 passes t1.
    if (p[i] < 0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
    if (t0 > t1) return false;
  }
  return true;
}

ArrowHead arrow_head(Point from, Point tip, Tenths length) {
  // At least 1, so that coinciding points don't divide by zero; the head then shrinks to the tip.
  const Tenths d = std::max<Tenths>(distance(from, tip), 1);
  // The direction in thousandths, so that short arrows keep their heads' shape.
  const Tenths ux = (tip.x - from.x) * 1000 / d, uy = (tip.y - from.y) * 1000 / d;
  const Point base{tip.x - ux * length / 1000, tip.y - uy * length / 1000};
  const Tenths wing = length * 45 / 100;
  // From (0, 0) to (100, 0) with length 20, the base is (80, 0) and the wing 9, giving corners
  // (80, 9) and (80, -9).
  return {tip,
          {base.x - uy * wing / 1000, base.y + ux * wing / 1000},
          {base.x + uy * wing / 1000, base.y - ux * wing / 1000}};
}

Box head_box(Point from, Point tip, Tenths length) {
  const Tenths d = std::max<Tenths>(distance(from, tip), 1);
  const Point mid{tip.x - (tip.x - from.x) * length / 2 / d,
                  tip.y - (tip.y - from.y) * length / 2 / d};
  // A square about the head's middle, roomy enough for any direction: the corners lie about 0.67
  // of the length away, within the 0.75 given.
  return box_around(mid, length * 3 / 4, length * 3 / 4);
}

const char* compass_side(Point p, const Box& box) {
  const bool n = p.y<box.y0, s = p.y> box.y1, w = p.x<box.x0, e = p.x> box.x1;
  if (n) return e ? "NE" : w ? "NW" : "N";
  if (s) return e ? "SE" : w ? "SW" : "S";
  // Meant for a point outside the box; one inside or on its edge also ends up as "W".
  return e ? "E" : "W";
}

}  // namespace ridedov::map
