#include "geo/route_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

namespace ridedov::geo {
namespace {

constexpr std::int64_t kNoDeadline = INT64_MAX;

StopSet stop_set(Point start, const std::vector<Point>& points,
                 const std::vector<std::vector<int>>& after = {},
                 const std::vector<std::int64_t>& keys = {}) {
  StopSet stops;
  stops.start = start;
  stops.points = points;
  stops.after = after.empty() ? std::vector<std::vector<int>>(points.size()) : after;
  stops.keys = keys.empty() ? std::vector<std::int64_t>(points.size(), kNoDeadline) : keys;
  return stops;
}

TEST(OrderStops, SmallCasesWithAKnownBestOrder) {
  struct Case {
    const char* name;
    StopSet stops;
    std::vector<int> order;
    double length;
  };
  const std::vector<Case> kCases = {
      {"one stop", stop_set({0, 0}, {{3, 4}}), {0}, 5},
      {"along a line, the near end first",
       stop_set({0, 0}, {{30, 0}, {10, 0}, {20, 0}}),
       {1, 2, 0},
       30},
      {"from the middle of a line, the shorter side first",
       stop_set({0, 0}, {{-10, 0}, {30, 0}, {20, 0}}),
       {0, 2, 1},
       50},
      // A delivery at the near end whose pick-up is at the far end: out and back.
      {"a delivery forces the far pick-up first",
       stop_set({0, 0}, {{10, 0}, {40, 0}}, {{1}, {}}),
       {1, 0},
       70},
      // Pick-up of stop 2 at stop 0, behind the start; stop 1 on the way is free either way.
      {"a pick-up behind the start",
       stop_set({0, 0}, {{-10, 0}, {20, 0}, {30, 0}}, {{}, {}, {0}}),
       {0, 1, 2},
       50},
      {"a chain of pick-ups against the line",
       stop_set({0, 0}, {{10, 0}, {20, 0}, {30, 0}}, {{1}, {2}, {}}),
       {2, 1, 0},
       50},
      // Two orders of one length (10 + 20 either way): the earlier deadline first.
      {"a tie goes to the earlier deadline",
       stop_set({0, 0}, {{10, 0}, {-10, 0}}, {}, {20, 10}),
       {1, 0},
       30},
      {"a tie goes to the earlier deadline, the other way",
       stop_set({0, 0}, {{10, 0}, {-10, 0}}, {}, {10, 20}),
       {0, 1},
       30},
      {"two stops at one point", stop_set({0, 0}, {{5, 0}, {5, 0}}, {}, {9, 3}), {1, 0}, 5},
      // The square's corners: the start at one, then round, never across.
      {"round a square, either way: the lower stop first",
       stop_set({0, 0}, {{10, 10}, {0, 10}, {10, 0}}),
       {1, 0, 2},
       30},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    for (const OrderMethod method : {OrderMethod::kExact, OrderMethod::kSearch}) {
      SCOPED_TRACE(method == OrderMethod::kExact ? "exact" : "search");
      const std::vector<int> order = order_stops(c.stops, method);
      EXPECT_EQ(c.order, order);
      EXPECT_NEAR(c.length, path_length(c.stops, order), 1e-9);
    }
  }
}

TEST(OrderStops, NothingToOrder) {
  EXPECT_TRUE(order_stops(stop_set({0, 0}, {})).empty());
  // Stops that must each come before the other have no order.
  EXPECT_TRUE(order_stops(stop_set({0, 0}, {{1, 0}, {2, 0}}, {{1}, {0}})).empty());
  StopSet too_many = stop_set({0, 0}, std::vector<Point>(kMostExactStops + 1));
  EXPECT_TRUE(order_stops(too_many, OrderMethod::kExact).empty());
  EXPECT_EQ(static_cast<std::size_t>(kMostExactStops + 1), order_stops(too_many).size());
}

// Random stops in a box and random pick-ups: each stop waits on an earlier-numbered one now
// and then, so the stops always have an order.
StopSet random_stops(std::mt19937& random, int n, int spread, int wait_one_in) {
  std::uniform_int_distribution<int> coordinate(0, spread);
  std::uniform_int_distribution<int> deadline(0, 5);
  StopSet stops;
  stops.start = {coordinate(random), coordinate(random)};
  for (int k = 0; k < n; ++k) {
    stops.points.push_back({coordinate(random), coordinate(random)});
    stops.keys.push_back(deadline(random));
    std::vector<int> after;
    if (k > 0 && random() % static_cast<unsigned>(wait_one_in) == 0) {
      after.push_back(static_cast<int>(random() % static_cast<unsigned>(k)));
    }
    stops.after.push_back(after);
  }
  return stops;
}

double brute_force_length(const StopSet& stops) {
  std::vector<int> order(stops.points.size());
  std::iota(order.begin(), order.end(), 0);
  double best = 1e300;
  do {
    if (keeps_order(stops, order)) best = std::min(best, path_length(stops, order));
  } while (std::next_permutation(order.begin(), order.end()));
  return best;
}

TEST(OrderStops, ExactIsTheBestOfEveryOrder) {
  std::mt19937 random(20270102);
  for (int round = 0; round < 120; ++round) {
    const int n = 1 + round % 8;
    // A small box makes ties and shared points common.
    const StopSet stops = random_stops(random, n, round % 2 == 0 ? 6 : 500, 3);
    SCOPED_TRACE(testing::Message() << "round " << round << ", " << n << " stops");
    const std::vector<int> order = order_stops(stops, OrderMethod::kExact);
    ASSERT_TRUE(keeps_order(stops, order));
    EXPECT_NEAR(brute_force_length(stops), path_length(stops, order), 1e-9);
  }
}

// The local search against the exact answer where it takes over: within 1% on average, and
// never more than 3% over.
TEST(OrderStops, SearchIsNearTheBestFrom13To18Stops) {
  std::mt19937 random(7001);
  double excess_sum = 0;
  int cases = 0;
  for (int n = 13; n <= 18; ++n) {
    for (int round = 0; round < (n <= 15 ? 12 : 3); ++round) {
      const StopSet stops = random_stops(random, n, 400, round % 2 == 0 ? 4 : 1000);
      SCOPED_TRACE(testing::Message() << n << " stops, round " << round);
      const std::vector<int> found = order_stops(stops);
      ASSERT_TRUE(keeps_order(stops, found));
      const double best = path_length(stops, order_stops(stops, OrderMethod::kExact));
      const double excess = path_length(stops, found) / best - 1;
      EXPECT_LE(excess, 0.03);
      excess_sum += excess;
      ++cases;
    }
  }
  EXPECT_LE(excess_sum / cases, 0.01);
}

TEST(OrderStops, ManyStopsKeepTheirOrderAndGiveTheSameAnswerAgain) {
  std::mt19937 random(420);
  for (const int n : {60, 200}) {
    SCOPED_TRACE(testing::Message() << n << " stops");
    const StopSet stops = random_stops(random, n, 1000, 3);
    const std::vector<int> order = order_stops(stops);
    EXPECT_TRUE(keeps_order(stops, order));
    EXPECT_EQ(order, order_stops(stops));
    // Much shorter than the stops in their given order, itself an order they keep.
    std::vector<int> given(static_cast<std::size_t>(n));
    std::iota(given.begin(), given.end(), 0);
    EXPECT_LT(path_length(stops, order), 0.3 * path_length(stops, given));
  }
}

}  // namespace
}  // namespace ridedov::geo
