// The nearest-landmark search, which compares squared distances in integers, against the search
// done the long way: distances as square roots in double precision from 99999.0, strict <, over
// random tables in every range of points.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "data/save_file.h"
#include "geo/landmark.h"

namespace ridedov::geo {
namespace {

// Writes a point the way the save stores it: x in bytes 4 and 5, y in 6 and 7, low byte first,
// two's complement. So -3 becomes 0xFFFD, stored as FD FF. Values must fit 16 signed bits, as
// higher bits are dropped.
void set_point(data::LocationTable* table, int slot, int x, int y) {
  auto& s = table->slots[static_cast<std::size_t>(slot)];
  s[4] = static_cast<std::uint8_t>(x & 0xFF);
  s[5] = static_cast<std::uint8_t>((x >> 8) & 0xFF);
  s[6] = static_cast<std::uint8_t>(y & 0xFF);
  s[7] = static_cast<std::uint8_t>((y >> 8) & 0xFF);
}

// The lowest slot wins a tie, because a later equal distance fails the strict <. Two 16-bit points
// are at most 65535 * sqrt(2), about 92681, apart, so the first slot always beats 99999.0 and -1
// is not returned.
int nearest_the_long_way(const data::LocationTable& table, int x, int y) {
  double best_distance = 99999.0;
  int best = -1;
  for (int s = 0; s < kLandmarkCount; ++s) {
    const double dx = std::abs(static_cast<double>(data::slot_x(table, s)) - x);
    const double dy = std::abs(static_cast<double>(data::slot_y(table, s)) - y);
    const double distance = std::sqrt(dx * dx + dy * dy);
    if (distance < best_distance) {
      best_distance = distance;
      best = s;
    }
  }
  return best;
}

TEST(FindNearestLandmark, AgreesWithTheSearchDoneTheLongWay) {
  struct Range {
    const char* name;
    int low;
    int span;
  };
  // Values run from low to low + span - 1. The first range gives -3 to 3, only 49 different
  // points; the fourth gives differences up to 39999, past 32767.
  const Range kRanges[] = {
      {"a few units: ties everywhere", -3, 7},
      {"a map", -200, 2400},
      {"differences just inside 16 bits", -16000, 32000},
      {"differences beyond 16 bits", -20000, 40000},
      {"the whole range", -32768, 65536},
  };
  std::uint32_t state = 12345;
  // The fixed seed repeats the same numbers on each run. The low 8 bits are dropped because they
  // repeat soonest in a generator of this kind.
  const auto next = [&state](int span) {
    state = state * 1664525u + 1013904223u;
    return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(span));
  };
  for (const Range& r : kRanges) {
    SCOPED_TRACE(r.name);
    for (int table_no = 0; table_no < 200; ++table_no) {
      data::LocationTable table;
      // Any slots past kLandmarkCount get random points too, so a search that strays into them
      // would disagree.
      for (int s = 0; s < data::kLocationSlots; ++s) {
        set_point(&table, s, r.low + next(r.span), r.low + next(r.span));
      }
      for (int query = 0; query < 10; ++query) {
        const int x = r.low + next(r.span);
        const int y = r.low + next(r.span);
        const int want = nearest_the_long_way(table, x, y);
        const Nearest got = find_nearest_landmark(Landmarks(table), x, y);
        // This has to be fatal: the bearing check below reuses want as the slot for both searches.
        ASSERT_EQ(want, got.slot) << "target " << x << ',' << y << ", table " << table_no;
        EXPECT_EQ(bearing_from(x, y, data::slot_x(table, want), data::slot_y(table, want)),
                  got.bearing);
      }
    }
  }
}

TEST(FindNearestLandmark, PointsAtTheEndsOfTheRange) {
  // Differences of exactly -32768, 32767 and 65535, alone and together.
  struct Case {
    int landmark_x, landmark_y, x, y;
  };
  const Case kCases[] = {
      {-32768, -32768, 0, 0},         {0, 0, -32768, -32768}, {32767, 32767, -1, -1},
      {-32768, 0, 32767, 0},          {0, 32767, 0, -32768},  {-32768, -32768, 32767, 32767},
      {32767, -32768, -32768, 32767}, {-1, -1, 32767, 32767},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message()
                 << c.landmark_x << ',' << c.landmark_y << " target " << c.x << ',' << c.y);
    data::LocationTable table;
    for (int s = 0; s < kLandmarkCount; ++s) set_point(&table, s, 100, 100);
    // The other landmarks share one point, so slot 0 wins whenever slot 57 is farther. With slot
    // 57 at -32768,-32768 and target 0,0 the squares add up to 2^31, one more than a signed 32-bit
    // sum holds; a wrapped, negative sum would wrongly win.
    set_point(&table, 57, c.landmark_x, c.landmark_y);
    EXPECT_EQ(nearest_the_long_way(table, c.x, c.y),
              find_nearest_landmark(Landmarks(table), c.x, c.y).slot);
  }
}

}  // namespace
}  // namespace ridedov::geo
