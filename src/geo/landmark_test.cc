#include "geo/landmark.h"

#include <gtest/gtest.h>

#include "data/save_file.h"

namespace ridedov::geo {
namespace {

void set_point(data::LocationTable* table, int slot, int x, int y) {
  auto& s = table->slots[static_cast<std::size_t>(slot)];
  s[4] = static_cast<std::uint8_t>(x & 0xFF);
  s[5] = static_cast<std::uint8_t>((x >> 8) & 0xFF);
  s[6] = static_cast<std::uint8_t>(y & 0xFF);
  s[7] = static_cast<std::uint8_t>((y >> 8) & 0xFF);
}

TEST(BearingFrom, FollowsTheLongerAxisUnlessNearDiagonal) {
  struct Case {
    int tx, ty, lx, ly;
    const char* want;
  };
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
  set_point(&table, 40, 10, 20);  // two landmarks the same distance from (10, 10)
  set_point(&table, 30, 10, 0);
  set_point(&table, 95, 10, 10);  // beyond the landmarks: never a candidate
  const Nearest n = find_nearest_landmark(Landmarks(table), 10, 10);
  EXPECT_EQ(30, n.slot);
  EXPECT_STREQ("S", direction_name(n.bearing));
}

TEST(FindNearestLandmark, UnloadedSlotsTakePartAsTheOrigin) {
  data::LocationTable table;  // all zero: every landmark at (0, 0)
  const Nearest n = find_nearest_landmark(Landmarks(table), -5, 1);
  EXPECT_EQ(0, n.slot);
  EXPECT_STREQ("W", direction_name(n.bearing));
}

TEST(FindNearestLandmark, ExtremeCoordinatesDoNotOverflow) {
  data::LocationTable table;
  for (int s = 0; s < kLandmarkCount; ++s) set_point(&table, s, 32767, 32767);
  set_point(&table, 91, -32768, -32768);
  const Nearest n = find_nearest_landmark(Landmarks(table), -32768, 32767);
  EXPECT_EQ(0, n.slot);  // 65535 away along x, level with slots 0 to 90 on y
  EXPECT_STREQ("W", direction_name(n.bearing));
}

}  // namespace
}  // namespace ridedov::geo
