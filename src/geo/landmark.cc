#include "geo/landmark.h"

#include <cstdint>
#include <cstdlib>

namespace ridedov::geo {

const char* direction_name(int bearing) {
  static constexpr const char* kNames[8] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
  return kNames[static_cast<unsigned>(bearing) & 7u];
}

int bearing_from(int tx, int ty, int lx, int ly) {
  const int dx = std::abs(tx - lx);
  const int dy = std::abs(ty - ly);
  const bool north = ty < ly;
  const bool west = tx < lx;
  if (std::abs(dx - dy) < 3) {
    if (north) return west ? kNorthWest : kNorthEast;
    return west ? kSouthWest : kSouthEast;
  }
  if (dy > dx) return north ? kNorth : kSouth;
  return west ? kWest : kEast;
}

Nearest find_nearest_landmark(const data::LocationTable& table, int x, int y) {
  // Squared distances in integers order the landmarks exactly as their square roots would.
  Nearest best;
  std::int64_t best_distance = INT64_MAX;
  int best_x = 0;
  int best_y = 0;
  for (int s = 0; s < kLandmarkCount; ++s) {
    const int sx = data::slot_x(table, s);
    const int sy = data::slot_y(table, s);
    const std::int64_t dx = sx - x;
    const std::int64_t dy = sy - y;
    const std::int64_t distance = dx * dx + dy * dy;
    // Strict <: among equal distances the lowest slot stays the nearest.
    if (distance < best_distance) {
      best_distance = distance;
      best.slot = s;
      best_x = sx;
      best_y = sy;
    }
  }
  best.bearing = bearing_from(x, y, best_x, best_y);
  return best;
}

}  // namespace ridedov::geo
