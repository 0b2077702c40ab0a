// Geography: the nearest of the 92 landmarks (location table slots 0 to 91) to a point, and the
// compass bearing of a point as seen from another. x grows to the east, y to the south.
#ifndef RIDEDOV_GEO_LANDMARK_H_
#define RIDEDOV_GEO_LANDMARK_H_

#include <array>
#include <cstdint>

#include "data/save_file.h"

namespace ridedov::geo {

inline constexpr int kLandmarkCount = 92;
inline constexpr int kLastLandmark = kLandmarkCount - 1;  // destinations above it get a bearing

/// Bearings, clockwise from north.
enum Bearing : int { kNorth, kNorthEast, kEast, kSouthEast, kSouth, kSouthWest, kWest, kNorthWest };

/// "N", "NE", "E", "SE", "S", "SW", "W" or "NW" for a bearing 0 to 7.
const char* direction_name(int bearing);

/// The direction, 0 to 7, in which (tx, ty) lies as seen from (lx, ly). Differences along the
/// axes within 2 of each other give a diagonal; a target level on an axis counts as east, or
/// south, on that axis, so identical points give SE.
int bearing_from(int tx, int ty, int lx, int ly);

/// The points of the landmarks, decoded once from the location table for the searches.
struct Landmarks {
  explicit Landmarks(const data::LocationTable& table);
  std::array<int, kLandmarkCount> x{};
  std::array<int, kLandmarkCount> y{};
  /// Each point as two 16-bit words in one, x in the low half, y in the high half.
  std::array<std::uint32_t, kLandmarkCount> packed{};
};

struct Nearest {
  int slot = 0;     ///< 0 to 91; among equal distances the lowest slot
  int bearing = 0;  ///< of the target as seen from that landmark
};

/// The landmark nearest to (x, y), all 92 slots taking part (unloaded ones as (0, 0)).
Nearest find_nearest_landmark(const Landmarks& landmarks, int x, int y);

/// The nearest landmark of each location slot, searched for at most once per run: the listing,
/// the dump and the map all ask one object owned by the run.
class NearestLandmarks {
 public:
  explicit NearestLandmarks(const data::LocationTable& table) : table_(table), landmarks_(table) {}

  const Landmarks& landmarks() const { return landmarks_; }

  /// The landmark nearest to slot's point, and the slot's bearing from it. A slot outside 0 to
  /// 419 stands at (0, 0), as an unloaded one does.
  Nearest of_slot(int slot);

 private:
  // Index 420 holds the answer for every slot outside the table, all of them at (0, 0).
  static constexpr std::size_t kOutside = data::kLocationSlots;
  const data::LocationTable& table_;
  Landmarks landmarks_;
  std::array<Nearest, kOutside + 1> found_{};
  std::array<bool, kOutside + 1> known_{};
};

}  // namespace ridedov::geo

#endif  // RIDEDOV_GEO_LANDMARK_H_
