#include "map/box_index.h"

#include <gtest/gtest.h>

namespace ridedov::map {
namespace {

TEST(BoxIndex, OverlapCountsTouchingDoesNot) {
  BoxIndex index;
  index.add({0, 0, 100, 100});
  EXPECT_TRUE(index.hits({50, 50, 60, 60})) << "inside";
  EXPECT_TRUE(index.hits({-10, -10, 200, 200})) << "around";
  EXPECT_TRUE(index.hits({99, 99, 150, 150})) << "one tenth over the corner";
  EXPECT_FALSE(index.hits({100, 0, 200, 100})) << "touching the right edge";
  EXPECT_FALSE(index.hits({0, 100, 100, 200})) << "touching the bottom edge";
  EXPECT_FALSE(index.hits({100, 100, 200, 200})) << "touching a corner";
  EXPECT_FALSE(BoxIndex().hits({0, 0, 10, 10})) << "an empty index";
}

// The cells are 1024 wide: boxes on either side of a cell's edge, and of zero, in negative
// coordinates and far out, are found from whichever cell the question starts in.
TEST(BoxIndex, AcrossCellEdgesNegativeCoordinatesAndFarOut) {
  struct Case {
    Box filed, asked;
    bool want;
  };
  const Case kCases[] = {
      {{-50, -50, 50, 50}, {40, 40, 45, 45}, true},
      {{-50, -50, 50, 50}, {-45, -45, -40, -40}, true},
      {{-1300, -10, -1100, 10}, {-1250, -5, -1150, 5}, true},
      {{-1300, -10, -1100, 10}, {-1199, -5, -1150, 5}, true},
      {{-1300, -10, -1100, 10}, {-1100, -5, -1000, 5}, false},
      {{1190, 0, 1210, 10}, {1205, 0, 1300, 10}, true},
      {{-4000000000, 7, -3999999000, 9}, {-3999999500, 0, -3999999400, 8}, true},
      {{-4000000000, 7, -3999999000, 9}, {-3999999500, 10, -3999999400, 20}, false},
      {{5000, 5000, 9000, 9000}, {-9000, -9000, -5000, -5000}, false},
      {{-1100, -10, -1000, 10}, {-1030, -5, -1020, 5}, true},  // across -1024
      {{-1100, -10, -1000, 10}, {-1020, -5, -1010, 5}, true},
      {{-1100, -10, -1024, 10}, {-1024, -5, -1010, 5}, false},
      {{1000, 1000, 1030, 1030}, {1025, 1025, 1100, 1100}, true},  // across 1024 both ways
      {{1000, 1000, 1024, 1024}, {1024, 1000, 1100, 1024}, false},
      {{-1, -1, 0, 0}, {-1, -1, 0, 0}, true},
  };
  for (const Case& k : kCases) {
    SCOPED_TRACE(testing::Message() << k.asked.x0 << ',' << k.asked.y0);
    BoxIndex index;
    index.add(k.filed);
    EXPECT_EQ(k.want, index.hits(k.asked));
  }
}

TEST(BoxIndex, KeepsEveryBoxAsTheTableGrows) {
  BoxIndex index;
  index.reserve(2);  // far fewer than come: the cell table grows as it goes
  for (Tenths i = -300; i < 300; ++i) index.add({i * 1000, i * 700, i * 1000 + 10, i * 700 + 10});
  for (Tenths i = -300; i < 300; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(index.hits({i * 1000 + 5, i * 700 + 5, i * 1000 + 6, i * 700 + 6}));
    ASSERT_FALSE(index.hits({i * 1000 + 20, i * 700, i * 1000 + 30, i * 700 + 10}));
  }
}

// Cells inside the home box are kept apart from those outside it: a box across the home's
// edge, or a question across it, finds what lies on either side, and a home too large for a
// flat table, or an empty one, changes no answer.
TEST(BoxIndex, AcrossTheHomeEdge) {
  const Box kHomes[] = {{0, 0, 6000, 4800},
                        {-2400, -2400, 0, 0},
                        {-4000000000, -4000000000, 4000000000, 4000000000},
                        {10, 10, 0, 0}};
  struct Case {
    Box filed, asked;
    bool want;
  };
  const Case kCases[] = {
      {{5900, 100, 6100, 200}, {6050, 150, 6060, 160}, true},  // filed across, asked outside
      {{5900, 100, 6100, 200}, {5950, 150, 5960, 160}, true},  // filed across, asked inside
      {{6100, 100, 6200, 200}, {5900, 150, 6150, 160}, true},  // filed outside, asked across
      {{5000, 100, 5100, 200}, {5050, 150, 7300, 160}, true},  // filed inside, asked across
      {{-300, -300, -100, -100}, {-200, -200, -150, -150}, true},
      {{-300, -300, -100, -100}, {-100, -100, 100, 100}, false},  // touching a corner
      {{100, 4700, 200, 4900}, {150, 4850, 160, 4950}, true},     // across the bottom edge
      {{100, 4700, 200, 4900}, {150, 4900, 160, 4950}, false},    // touching it
      {{7300, 7300, 7400, 7400}, {100, 100, 200, 200}, false},
      {{7250, 4850, 7300, 4900}, {7260, 4860, 7270, 4870}, true},  // beside the last cell
  };
  for (const Box& home : kHomes) {
    for (const Case& k : kCases) {
      SCOPED_TRACE(testing::Message() << "home " << home.x0 << ',' << home.y0 << " asked "
                                      << k.asked.x0 << ',' << k.asked.y0);
      BoxIndex index(home);
      index.reserve(4);
      index.add({-9000, 9000, -8990, 9010});  // something elsewhere, in another cell
      index.add(k.filed);
      EXPECT_EQ(k.want, index.hits(k.asked));
    }
  }
}

// A box is found up to its far corner and not a tenth beyond, whatever its size and place:
// small near the home, at the largest size kept small, larger, and far out of it.
TEST(BoxIndex, EveryBoxUpToItsEdges) {
  const Box kBoxes[] = {
      {100, 200, 160, 260},
      {-300, -400, -300 + 65534, -400 + 65534},
      {-300, -400, -300 + 65535, -400 + 65535},
      {5000, 5000, 5000 + 3000000, 5010},
      {-4000000000, 7, -3999999000, 9},
      {2147483000, -2147484000, 2147484000, -2147483000},
      {2147482000, 0, 2147483000, 100},
      {2147483000, 0, 2147484000, 100},
      {2147483700, 0, 2147483800, 100},
      {0, 0, 0, 0},
  };
  const Box kHomes[] = {{0, 0, 12000, 9600}, {10, 10, 0, 0}};
  for (const Box& home : kHomes) {
    for (const Box& b : kBoxes) {
      SCOPED_TRACE(testing::Message() << "home " << home.x1 << " box " << b.x0 << ',' << b.y0 << ' '
                                      << b.x1 << ',' << b.y1);
      BoxIndex index(home);
      index.add({b.x1 + 3000, b.y1 + 3000, b.x1 + 3010, b.y1 + 3010});  // another, beyond it
      index.add(b);
      const bool empty = b.x0 == b.x1;
      EXPECT_EQ(!empty, index.hits({b.x0, b.y0, b.x0 + 1, b.y0 + 1})) << "its first corner";
      EXPECT_EQ(!empty, index.hits({b.x1 - 1, b.y1 - 1, b.x1, b.y1})) << "its far corner";
      EXPECT_FALSE(index.hits({b.x1, b.y1 - 1, b.x1 + 5, b.y1})) << "beyond its right edge";
      EXPECT_FALSE(index.hits({b.x1 - 1, b.y1, b.x1, b.y1 + 5})) << "below its bottom edge";
      EXPECT_FALSE(index.hits({b.x0 - 5, b.y0 - 5, b.x0, b.y0})) << "before its first corner";
    }
  }
}

TEST(BoxIndex, SkipPassesOverChosenBoxes) {
  BoxIndex index;
  const Box own{0, 0, 10, 10};
  index.add(own);
  const auto skip_own = [&](const Box& b) { return b == own; };
  EXPECT_FALSE(index.hits({5, 5, 20, 20}, skip_own));
  index.add({15, 15, 30, 30});
  EXPECT_TRUE(index.hits({5, 5, 20, 20}, skip_own)) << "the other box still counts";
}

}  // namespace
}  // namespace ridedov::map
