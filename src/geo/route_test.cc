#include "geo/route.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

namespace ridedov::geo {
namespace {

struct ExpectedStop {
  int place;
  std::vector<int> tasks;
  bool again = false;
  int waits_for = -1;
};

void expect_stops(const std::vector<ExpectedStop>& want, const Route& route) {
  ASSERT_EQ(want.size(), route.stops.size());
  for (std::size_t s = 0; s < want.size(); ++s) {
    SCOPED_TRACE(testing::Message() << "stop " << s);
    EXPECT_EQ(want[s].place, route.stops[s].place);
    EXPECT_EQ(want[s].tasks, route.stops[s].tasks);
    EXPECT_EQ(want[s].again, route.stops[s].again);
    EXPECT_EQ(want[s].waits_for, route.stops[s].waits_for);
  }
}

// Places along a line at x = 10, 20, 30, ...
RouteInput on_a_line(int start_x, int places, const std::vector<RouteTask>& tasks) {
  RouteInput input;
  input.start = {start_x, 0};
  for (int p = 0; p < places; ++p) input.places.push_back({10 * (p + 1), 0});
  input.tasks = tasks;
  return input;
}

TEST(PlanRoute, KnownRoutes) {
  struct Case {
    const char* name;
    RouteInput input;
    std::vector<ExpectedStop> stops;
    double distance;
  };
  const std::vector<Case> kCases = {
      {"tasks at one place are one stop",
       on_a_line(0, 3, {{2}, {0}, {2}, {1}}),
       {{0, {1}}, {1, {3}}, {2, {0, 2}}},
       30},
      {"places without a task are no stops", on_a_line(0, 4, {{3}, {1}}), {{1, {1}}, {3, {0}}}, 40},
      // The pick-up at the far end, then back to deliver: 40 + 30, not 10 + 30.
      {"a delivery waits for its pick-up",
       on_a_line(0, 4, {{3}, {0, 0}}),
       {{3, {0}}, {0, {1}}},
       70},
      {"a pick-up and its delivery at one place",
       on_a_line(0, 2, {{1}, {1, 0}, {0}}),
       {{0, {2}}, {1, {0, 1}}},
       20},
      // Task 0 picks up at place 0 for place 1, task 2 at place 1 for place 0: from near
      // place 0, place 0 is seen twice (10 + 10 + 10); from past place 1, place 1 (5 + 10 + 10).
      {"pick-ups for each other's places, place 0 twice",
       on_a_line(0, 2, {{0}, {1, 0}, {1}, {0, 2}}),
       {{0, {0}}, {1, {1, 2}}, {0, {3}, true, 3}},
       30},
      {"pick-ups for each other's places, place 1 twice",
       on_a_line(25, 2, {{0}, {1, 0}, {1}, {0, 2}}),
       {{1, {2}}, {0, {0, 3}}, {1, {1}, true, 1}},
       25},
      // Three places in a ring of pick-ups, one of them seen twice, the others once.
      {"a ring of three",
       on_a_line(0, 3, {{0}, {1, 0}, {1}, {2, 2}, {2}, {0, 4}}),
       {{0, {0}}, {1, {1, 2}}, {2, {3, 4}}, {0, {5}, true, 5}},
       50},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Route route = plan_route(c.input);
    expect_stops(c.stops, route);
    EXPECT_NEAR(c.distance, route.distance, 1e-9);
  }
}

TEST(PlanRoute, NothingToPlan) {
  EXPECT_TRUE(plan_route(on_a_line(0, 2, {})).stops.empty());
  EXPECT_TRUE(plan_route(on_a_line(0, 2, {{2}})).stops.empty());                  // no such place
  EXPECT_TRUE(plan_route(on_a_line(0, 2, {{0, 1}})).stops.empty());               // no such task
  EXPECT_TRUE(plan_route(on_a_line(0, 2, {{0}, {1, 0}, {0, 1}})).stops.empty());  // a chain
}

// Random pick-ups and deliveries: every task done once, after the one it waits for; a place
// seen twice only where the second stop names a delivery whose pick-up came after the first;
// the legs adding up; and without cycles, the length of the best order of the places.
TEST(PlanRoute, RandomTasksKeepEveryRule) {
  std::mt19937 random(1421);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    const int places = 2 + round % 6;
    RouteInput input;
    input.start = {static_cast<int>(random() % 100), static_cast<int>(random() % 100)};
    for (int p = 0; p < places; ++p) {
      input.places.push_back({static_cast<int>(random() % 100), static_cast<int>(random() % 100)});
    }
    for (int q = 0; q < 1 + round % 5; ++q) {
      const int pick_up = static_cast<int>(random() % static_cast<unsigned>(places));
      input.tasks.push_back({pick_up, -1, static_cast<std::int64_t>(random() % 4)});
      if (random() % 2 == 0) {
        const int at = static_cast<int>(random() % static_cast<unsigned>(places));
        input.tasks.push_back({at, static_cast<int>(input.tasks.size()) - 1, 0});
      }
    }
    const Route route = plan_route(input);
    std::vector<int> stop_of(input.tasks.size(), -1);
    std::vector<int> first_visit(input.places.size(), -1);
    double legs = 0;
    bool any_again = false;
    for (std::size_t s = 0; s < route.stops.size(); ++s) {
      const RouteStop& stop = route.stops[s];
      legs += stop.leg;
      for (const int t : stop.tasks) {
        EXPECT_EQ(-1, stop_of[static_cast<std::size_t>(t)]);
        EXPECT_EQ(stop.place, input.tasks[static_cast<std::size_t>(t)].place);
        stop_of[static_cast<std::size_t>(t)] = static_cast<int>(s);
      }
      int& first = first_visit[static_cast<std::size_t>(stop.place)];
      EXPECT_EQ(first >= 0, stop.again);
      if (stop.again) {
        any_again = true;
        const int waited = input.tasks[static_cast<std::size_t>(stop.waits_for)].after;
        EXPECT_NE(stop.tasks.end(),
                  std::find(stop.tasks.begin(), stop.tasks.end(), stop.waits_for));
        EXPECT_GT(stop_of[static_cast<std::size_t>(waited)], first);
      } else {
        first = static_cast<int>(s);
      }
    }
    EXPECT_NEAR(legs, route.distance, 1e-9);
    for (std::size_t t = 0; t < input.tasks.size(); ++t) {
      ASSERT_GE(stop_of[t], 0);
      const int after = input.tasks[t].after;
      if (after >= 0) {
        EXPECT_LE(stop_of[static_cast<std::size_t>(after)], stop_of[t]);
      }
    }
    if (any_again) continue;
    // No place twice: the best of every order of the places with tasks.
    std::vector<int> visited;
    for (const RouteStop& stop : route.stops) visited.push_back(stop.place);
    std::sort(visited.begin(), visited.end());
    double best = 1e300;
    do {
      std::vector<int> position(input.places.size(), -1);
      for (std::size_t p = 0; p < visited.size(); ++p) {
        position[static_cast<std::size_t>(visited[p])] = static_cast<int>(p);
      }
      bool keeps = true;
      for (const RouteTask& task : input.tasks) {
        const auto at = [&](int t) {
          return position[static_cast<std::size_t>(input.tasks[static_cast<std::size_t>(t)].place)];
        };
        if (task.after >= 0 && at(task.after) > position[static_cast<std::size_t>(task.place)]) {
          keeps = false;
        }
      }
      if (!keeps) continue;
      double length = 0;
      Point at = input.start;
      for (const int p : visited) {
        length += distance_between(at, input.places[static_cast<std::size_t>(p)]);
        at = input.places[static_cast<std::size_t>(p)];
      }
      best = std::min(best, length);
    } while (std::next_permutation(visited.begin(), visited.end()));
    EXPECT_NEAR(best, route.distance, 1e-9);
  }
}

}  // namespace
}  // namespace ridedov::geo
