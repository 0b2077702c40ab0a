/*
 * Tests bearings and the nearest-landmark search on location tables built in memory. Fixed cases
 * cover ties, unloaded slots and the ends of the 16-bit range, each with a known answer or one
 * from a plain search. That plain search, in double precision, also judges the real one over many
 * generated tables. The generated ranges and end points are chosen so that differences fall both
 * inside and outside 16 bits, the limit at which the four-at-a-time search hands over to the exact
 * one.
 */
#include "geo/landmark.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "data/save_file.h"

namespace ridedov::geo {
namespace {

// Stores each coordinate as 16 bits, low byte first, x in bytes 4 and 5 and y in 6 and 7. A
// negative value keeps its two's complement bits: -2 becomes FE FF.
void set_point(data::LocationTable* table, int slot, int x, int y) {
  auto& s = table->slots[static_cast<std::size_t>(slot)];
  s[4] = static_cast<std::uint8_t>(x & 0xFF);
  s[5] = static_cast<std::uint8_t>((x >> 8) & 0xFF);
  s[6] = static_cast<std::uint8_t>(y & 0xFF);
  s[7] = static_cast<std::uint8_t>((y >> 8) & 0xFF);
}

// The search done the long way: square roots in double precision from 99999.0, strict <.
int nearest_the_long_way(const data::LocationTable& table, int x, int y) {
  // Above any distance possible here: points 65535 apart on both axes are about 92681 apart, so
  // some slot is always found and -1 never comes back.
  double best_distance = 99999.0;
  int best = -1;
  for (int s = 0; s < kLandmarkCount; ++s) {
    const double dx = std::abs(static_cast<double>(data::slot_x(table, s)) - x);
    const double dy = std::abs(static_cast<double>(data::slot_y(table, s)) - y);
    // Rounding cannot change the order: squared distances are whole numbers below 2^34, and the
    // roots of two different ones lie much further apart than a double's precision there.
    const double distance = std::sqrt(dx * dx + dy * dy);
    if (distance < best_distance) {
      best_distance = distance;
      best = s;
    }
  }
  return best;
}

TEST(BearingFrom, FollowsTheLongerAxisUnlessNearDiagonal) {
  struct Case {
    int tx, ty, lx, ly;
    const char* want;
  };
  // The cases sit on both sides of the limit: for (10, 7) the axes differ by 3 and the longer one
  // decides, giving E; for (10, 8) they differ by 2, giving SE. The last three have differences of
  // 65535, too large for 16 bits.
  const Case kCases[] = {
      {0, 0, 0, 0, "SE"},
      {0, -1, 0, 0, "NE"},
      {0, -2, 0, 0, "NE"},
      {0, -3, 0, 0, "N"},
      {0, 2, 0, 0, "SE"},
      {0, 3, 0, 0, "S"},
      {2, 0, 0, 0, "SE"},
      {3, 0, 0, 0, "E"},
      {-2, 0, 0, 0, "SW"},
      {-3, 0, 0, 0, "W"},
      {4, -4, 0, 0, "NE"},
      {-4, 4, 0, 0, "SW"},
      {-4, -4, 0, 0, "NW"},
      {4, 4, 0, 0, "SE"},
      {10, 7, 0, 0, "E"},
      {10, 8, 0, 0, "SE"},
      {7, 10, 0, 0, "S"},
      {8, 10, 0, 0, "SE"},
      {-10, -7, 0, 0, "W"},
      {-10, -8, 0, 0, "NW"},
      {32767, 0, -32768, 0, "E"},
      {0, -32768, 0, 32767, "N"},
      {-32768, 32767, 32767, -32768, "SW"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.tx << ',' << c.ty << " from " << c.lx << ',' << c.ly);
    EXPECT_STREQ(c.want, direction_name(bearing_from(c.tx, c.ty, c.lx, c.ly)));
  }
}

TEST(FindNearestLandmark, LowestSlotWinsTiesAndBearingComesFromIt) {
  data::LocationTable table;
  for (int s = 0; s < kLandmarkCount; ++s) set_point(&table, s, 1000 + s, 1000);
  // Slot 40 is at y 20 and slot 30 at y 0, both 10 away, while the other landmarks are over 1300
  // away. The bearing tells them apart too: from slot 30 the target lies S, from slot 40 it would
  // lie N.
  set_point(&table, 40, 10, 20);  // two landmarks the same distance from (10, 10)
  set_point(&table, 30, 10, 0);
  set_point(&table, 95, 10, 10);  // beyond the landmarks: never a candidate
  const Nearest n = find_nearest_landmark(Landmarks(table), 10, 10);
  EXPECT_EQ(30, n.slot);
  EXPECT_STREQ("S", direction_name(n.bearing));
}

TEST(FindNearestLandmark, UnloadedSlotsTakePartAsTheOrigin) {
  data::LocationTable table;  // all zero: every landmark at (0, 0)
  // The axes differ by 4 (5 against 1), too much for a diagonal, so the longer one gives W.
  const Nearest n = find_nearest_landmark(Landmarks(table), -5, 1);
  EXPECT_EQ(0, n.slot);
  EXPECT_STREQ("W", direction_name(n.bearing));
}

TEST(FindNearestLandmark, ExtremeCoordinatesDoNotOverflow) {
  data::LocationTable table;
  for (int s = 0; s < kLandmarkCount; ++s) set_point(&table, s, 32767, 32767);
  // Slot 91 is level on x and 65535 away on y, the same distance as the others, so the lowest slot
  // must win. The square, 4294836225, does not fit in 32 signed bits.
  set_point(&table, 91, -32768, -32768);
  const Nearest n = find_nearest_landmark(Landmarks(table), -32768, 32767);
  EXPECT_EQ(0, n.slot);  // 65535 away along x, level with slots 0 to 90 on y
  EXPECT_STREQ("W", direction_name(n.bearing));
}

TEST(FindNearestLandmark, AgreesWithTheSearchDoneTheLongWay) {
  struct Range {
    const char* name;
    int low;
    int span;
  };
  const Range kRanges[] = {
      {"a few units: ties everywhere", -3, 7},
      {"a map", -200, 2400},
      {"differences just inside 16 bits", -16000, 32000},
      {"differences beyond 16 bits", -20000, 40000},
      {"the whole range", -32768, 65536},
  };
  // A fixed seed gives the same tables on each run, so a failure can be repeated from the range
  // and table number it prints.
  std::uint32_t state = 12345;
  const auto next = [&state](int span) {
    state = state * 1664525u + 1013904223u;
    // The low 8 bits are dropped because in a generator that wraps at 2^32 they repeat after short
    // cycles.
    return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(span));
  };
  for (const Range& r : kRanges) {
    SCOPED_TRACE(r.name);
    for (int table_no = 0; table_no < 200; ++table_no) {
      data::LocationTable table;
      for (int s = 0; s < data::kLocationSlots; ++s) {
        // Slots beyond the landmarks are filled too, so a search that ran past slot 91 could find
        // a nearer point and fail.
        set_point(&table, s, r.low + next(r.span), r.low + next(r.span));
      }
      for (int query = 0; query < 10; ++query) {
        const int x = r.low + next(r.span);
        const int y = r.low + next(r.span);
        const int want = nearest_the_long_way(table, x, y);
        const Nearest got = find_nearest_landmark(Landmarks(table), x, y);
        // Stops at the first wrong slot, as a bearing from another landmark would not be worth
        // comparing.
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
  // The first case gives -32768 on both axes; the two squares add up to 2^31, which as a signed
  // 32-bit number is negative and would beat every real distance.
  const Case kCases[] = {
      {-32768, -32768, 0, 0},         {0, 0, -32768, -32768}, {32767, 32767, -1, -1},
      {-32768, 0, 32767, 0},          {0, 32767, 0, -32768},  {-32768, -32768, 32767, 32767},
      {32767, -32768, -32768, 32767}, {-1, -1, 32767, 32767},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message()
                 << c.landmark_x << ',' << c.landmark_y << " target " << c.x << ',' << c.y);
    data::LocationTable table;
    // The other landmarks stand at one ordinary point, so a wrapped difference would show. In the
    // fourth case slot 57 is 65535 from the target, which wraps to 1 in 16 bits and would make it
    // nearest, though the others are about 32667 away.
    for (int s = 0; s < kLandmarkCount; ++s) set_point(&table, s, 100, 100);
    set_point(&table, 57, c.landmark_x, c.landmark_y);
    EXPECT_EQ(nearest_the_long_way(table, c.x, c.y),
              find_nearest_landmark(Landmarks(table), c.x, c.y).slot);
  }
}

}  // namespace
}  // namespace ridedov::geo
