/*
 * Pins the map's integer constructions to exact literal results, so a change in rounding or in how
 * an edge is treated shows as a failure. The tests share no state and may run in any order. Those
 * with many cases loop over a local table, and SCOPED_TRACE names the row that failed; EXPECT
 * rather than ASSERT lets the remaining rows still run.
 */
#include "map/geometry.h"

#include <gtest/gtest.h>

#include <string>

namespace ridedov::map {
namespace {

TEST(Isqrt, ExactAroundSquaresAndFarOut) {
  EXPECT_EQ(0, isqrt(-5));
  EXPECT_EQ(0, isqrt(0));
  // The square of 94906265 lies just under 2^53, past which a double cannot hold every integer.
  // For 3037000000, r * r + 2 * r is about 9.223369e18, still within int64, so the test's own
  // arithmetic does not overflow.
  for (const Tenths r :
       {Tenths{1}, Tenths{3}, Tenths{1000}, Tenths{94906265}, Tenths{3037000000}}) {
    SCOPED_TRACE(r);
    EXPECT_EQ(r, isqrt(r * r));
    EXPECT_EQ(r - 1, isqrt(r * r - 1)) << "just below a square rounds down";
    EXPECT_EQ(r, isqrt(r * r + 2 * r)) << "just below the next square";
  }
}

TEST(EdgeTowards, LeavesThroughTheSideTheRayMeetsFirst) {
  const Point c{100, 100};
  struct Case {
    Point t;
    Point want;
  };
  // A box 30 wide each way and 10 tall each way.
  const Case kCases[] = {
      {{500, 100}, {130, 100}},  // straight right
      {{-500, 100}, {70, 100}},  // straight left
      {{100, 400}, {100, 110}},  // straight down
      {{400, 200}, {130, 110}},  // the box's own diagonal: the corner
      {{400, 150}, {130, 105}},  // flatter: the right side
      {{130, 200}, {103, 110}},  // steeper: the bottom
      {{100, 100}, {100, 100}},  // no direction: the centre
  };
  for (const Case& k : kCases) {
    SCOPED_TRACE(testing::Message() << k.t.x << ',' << k.t.y);
    // For the target (400, 150) the ray runs 300 across and 50 down, so it meets the right side at
    // 30 across, having dropped 30 * 50 / 300 = 5.
    const Point got = edge_towards(c, k.t, 30, 10);
    EXPECT_EQ(k.want.x, got.x);
    EXPECT_EQ(k.want.y, got.y);
  }
}

TEST(ShortOf, StopsThatFarFromTheEndOrStaysAtTheStart) {
  // The parentheses around Point{...} keep the macro from splitting its argument at the comma.
  EXPECT_EQ((Point{0, 70}), short_of({0, 0}, {0, 100}, 30));
  EXPECT_EQ((Point{60, 80}), short_of({0, 0}, {120, 160}, 100)) << "a 3-4-5 line";
  EXPECT_EQ((Point{5, 5}), short_of({5, 5}, {5, 35}, 30)) << "no longer than the gap";
  EXPECT_EQ((Point{5, 5}), short_of({5, 5}, {5, 5}, 30));
  EXPECT_EQ((Point{-70, 0}), short_of({0, 0}, {-100, 0}, 30)) << "leftwards";
}

TEST(Crosses, ThroughTouchingAndPast) {
  const Box box{0, 0, 100, 50};
  struct Case {
    Point a, b;
    bool want;
    const char* what;
  };
  // The lower left pair tells a real crossing from overlapping extents: (-10, 40) to (20, 60) is
  // at y 46.7 when x is 0, but (-40, 40) to (10, 90) is already at 80, below the box.
  const Case kCases[] = {
      {{-50, 25}, {150, 25}, true, "straight through"},
      {{50, 25}, {60, 30}, true, "wholly inside"},
      {{-50, -50}, {150, 100}, true, "corner to corner"},
      {{-50, 0}, {150, 0}, true, "along the top edge"},
      {{-50, 60}, {150, 60}, false, "below"},
      {{-10, 40}, {20, 60}, true, "across the lower left corner"},
      {{-40, 40}, {10, 90}, false, "past the lower left corner"},
      {{120, -10}, {200, 60}, false, "beside, within the box's rows"},
      {{30, 30}, {30, 30}, true, "a point inside"},
  };
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.what);
    EXPECT_EQ(k.want, crosses(k.a, k.b, box));
    EXPECT_EQ(k.want, crosses(k.b, k.a, box)) << "either way round";
  }
}

TEST(ArrowHead, PointsAlongTheLineWithWingsEitherSide) {
  const ArrowHead right = arrow_head({0, 0}, {1000, 0}, 80);
  EXPECT_EQ((Point{1000, 0}), right.tip);
  // Wings sit 80 back from the tip and 45% of 80 = 36 aside; left is the heading (dx, dy) turned
  // to (-dy, dx).
  EXPECT_EQ((Point{920, 36}), right.left);
  EXPECT_EQ((Point{920, -36}), right.right);
  const ArrowHead down = arrow_head({0, 0}, {0, 500}, 80);
  EXPECT_EQ((Point{-36, 420}), down.left);
  EXPECT_EQ((Point{36, 420}), down.right);
  // The box holds the head however it is turned: here its middle is 40 short of the tip.
  const Box b = head_box({0, 0}, {1000, 0}, 80);
  // The centre is (960, 0) and the reach 60, while a wing lies about 54 away.
  EXPECT_EQ((Box{900, -60, 1020, 60}), b);
}

TEST(CompassSide, NamesTheSideBeyondTheBox) {
  const Box box{0, 0, 100, 100};
  struct Case {
    Point p;
    const char* want;
  };
  const Case kCases[] = {{{50, -1}, "N"},    {{101, -1}, "NE"}, {{101, 50}, "E"},
                         {{101, 101}, "SE"}, {{50, 101}, "S"},  {{-1, 101}, "SW"},
                         {{-1, 50}, "W"},    {{-1, -1}, "NW"},  {{100, 100}, "W"}};
  for (const Case& k : kCases) {
    SCOPED_TRACE(testing::Message() << k.p.x << ',' << k.p.y);
    // Wrapped in std::string so that the characters are compared, not the pointers.
    EXPECT_EQ(std::string(k.want), compass_side(k.p, box));
  }
}

TEST(BoxTest, EdgesBelongToBothSides) {
  const Box box{-10, -10, 10, 10};
  EXPECT_TRUE(box.holds({10, -10})) << "a corner is inside";
  EXPECT_FALSE(box.holds({11, 0}));
  EXPECT_TRUE(box.inside(box));
  EXPECT_FALSE(box.grown(1).inside(box));
  EXPECT_TRUE(box.grown(-3).inside(box));
  EXPECT_EQ((Box{-10, -20, 30, 10}), spanning(box, {0, -20, 30, 0}));
}

}  // namespace
}  // namespace ridedov::map
