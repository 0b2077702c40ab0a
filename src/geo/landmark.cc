#include "geo/landmark.h"

#include <cstdint>
#include <cstdlib>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

Landmarks::Landmarks(const data::LocationTable& table) {
  for (std::size_t s = 0; s < kLandmarkCount; ++s) {
    x[s] = data::slot_x(table, static_cast<int>(s));
    y[s] = data::slot_y(table, static_cast<int>(s));
    packed[s] = (static_cast<std::uint32_t>(x[s]) & 0xFFFFu) |
                (static_cast<std::uint32_t>(y[s]) & 0xFFFFu) << 16;
  }
}

namespace {

// Squared distances in integers order the landmarks exactly as their square roots would.
int nearest_slot_exact(const Landmarks& landmarks, int x, int y) {
  std::int64_t best_distance = INT64_MAX;
  int best = 0;
  for (std::size_t s = 0; s < kLandmarkCount; ++s) {
    const std::int64_t dx = landmarks.x[s] - x;
    const std::int64_t dy = landmarks.y[s] - y;
    const std::int64_t distance = dx * dx + dy * dy;
    // Strict <: among equal distances the lowest slot stays the nearest.
    if (distance < best_distance) {
      best_distance = distance;
      best = static_cast<int>(s);
    }
  }
  return best;
}

#if defined(__SSE2__)

// The same search four landmarks at a time (every x86-64 processor has SSE2): each listed
// destination beyond the landmarks costs two searches, the largest part of a report's work
// after its text. A point is two 16-bit lanes, x and y, and one multiply-add forms
// dx*dx + dy*dy in 32 bits. That is exact while every difference fits a signed 16-bit lane and
// is not -32768 (the sum then stays below 2^31); otherwise the result is -1 and the exact
// search decides, for points that far apart.
int nearest_slot_sse2(const Landmarks& landmarks, int x, int y) {
  if (x < -32768 || x > 32767 || y < -32768 || y > 32767) return -1;
  const std::uint32_t target_bits =
      (static_cast<std::uint32_t>(x) & 0xFFFFu) | (static_cast<std::uint32_t>(y) & 0xFFFFu) << 16;
  const __m128i target = _mm_set1_epi32(static_cast<int>(target_bits));
  const __m128i lowest_lane = _mm_set1_epi16(-32768);
  __m128i misfit = _mm_setzero_si128();
  __m128i best = _mm_set1_epi32(INT32_MAX);  // above every distance formed here
  __m128i best_slot = _mm_setzero_si128();
  __m128i slot = _mm_set_epi32(3, 2, 1, 0);
  static_assert(kLandmarkCount % 4 == 0, "landmarks go four at a time");
  for (std::size_t s = 0; s < kLandmarkCount; s += 4) {
    const __m128i point =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(landmarks.packed.data() + s));
    const __m128i difference = _mm_sub_epi16(point, target);
    // A difference that wrapped differs from the saturated one.
    misfit = _mm_or_si128(misfit, _mm_xor_si128(difference, _mm_subs_epi16(point, target)));
    misfit = _mm_or_si128(misfit, _mm_cmpeq_epi16(difference, lowest_lane));
    const __m128i distance = _mm_madd_epi16(difference, difference);
    // Strict <: in each lane the lowest of its slots stays the nearest among equals.
    const __m128i closer = _mm_cmplt_epi32(distance, best);
    best = _mm_or_si128(_mm_and_si128(closer, distance), _mm_andnot_si128(closer, best));
    best_slot = _mm_or_si128(_mm_and_si128(closer, slot), _mm_andnot_si128(closer, best_slot));
    slot = _mm_add_epi32(slot, _mm_set1_epi32(4));
  }
  if (_mm_movemask_epi8(misfit) != 0) return -1;

  alignas(16) std::int32_t distances[4];
  alignas(16) std::int32_t slots[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(distances), best);
  _mm_store_si128(reinterpret_cast<__m128i*>(slots), best_slot);
  int k = 0;
  for (int j = 1; j < 4; ++j) {
    if (distances[j] < distances[k] || (distances[j] == distances[k] && slots[j] < slots[k])) {
      k = j;
    }
  }
  return slots[k];
}

#endif

}  // namespace

Nearest find_nearest_landmark(const Landmarks& landmarks, int x, int y) {
  Nearest best;
#if defined(__SSE2__)
  best.slot = nearest_slot_sse2(landmarks, x, y);
  if (best.slot < 0) best.slot = nearest_slot_exact(landmarks, x, y);
#else
  best.slot = nearest_slot_exact(landmarks, x, y);
#endif
  const std::size_t slot = static_cast<std::size_t>(best.slot);
  best.bearing = bearing_from(x, y, landmarks.x[slot], landmarks.y[slot]);
  return best;
}

Nearest NearestLandmarks::of_slot(int slot) {
  const bool inside = slot >= 0 && slot < data::kLocationSlots;
  const std::size_t k = inside ? static_cast<std::size_t>(slot) : kOutside;
  if (!known_[k]) {
    found_[k] =
        find_nearest_landmark(landmarks_, data::slot_x(table_, slot), data::slot_y(table_, slot));
    known_[k] = true;
  }
  return found_[k];
}

}  // namespace ridedov::geo
