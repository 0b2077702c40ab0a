// bench-route: the route's speed and quality: for stop counts from a few to every place of the
// location table, the time to order random stops (some deliveries waiting on pick-ups) in a box the
// size of the map, the median of several runs; and from 13 to 18 stops how far the local
// search comes above the exact answer. One line for each count, then the verdicts.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "geo/route.h"
#include "geo/route_order.h"

namespace {

using ridedov::geo::OrderMethod;
using ridedov::geo::StopSet;

// splitmix64, so that every system and C++ library draws the same stops.
struct Draw {
  std::uint64_t state;
  int below(int n) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<int>((z ^ (z >> 31)) % static_cast<std::uint64_t>(n));
  }
};

StopSet random_stops(Draw& draw, int n) {
  StopSet stops;
  stops.start = {draw.below(1001), draw.below(1001)};
  for (int k = 0; k < n; ++k) {
    stops.points.push_back({draw.below(1001), draw.below(1001)});
    stops.keys.push_back(draw.below(400));
    std::vector<int> after;
    if (k > 0 && draw.below(3) == 0) after.push_back(draw.below(k));
    stops.after.push_back(after);
  }
  return stops;
}

// A sum of the orders found, to tell whether two builds (the programs' and the page's) order
// the same stops the same way.
std::uint64_t checksum = 0;

double milliseconds(const StopSet& stops, OrderMethod method) {
  const auto begin = std::chrono::steady_clock::now();
  const std::vector<int> order = ridedov::geo::order_stops(stops, method);
  const auto end = std::chrono::steady_clock::now();
  for (const int k : order) checksum = checksum * 31 + static_cast<std::uint64_t>(k);
  if (!ridedov::geo::keeps_order(stops, order)) std::fprintf(stderr, "an order broken\n");
  return std::chrono::duration<double, std::milli>(end - begin).count();
}

double median_ms(int n, int runs, OrderMethod method) {
  Draw draw{static_cast<std::uint64_t>(n) * 7919u};
  std::vector<double> times;
  for (int r = 0; r < runs; ++r) times.push_back(milliseconds(random_stops(draw, n), method));
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main() {
  bool met = true;
  std::printf("| stops | method | median ms |\n|------:|--------|----------:|\n");
  for (const int n : {8, 12, 13, 16, 18, 50, 100, 200, 300, 420}) {
    const int runs = n <= 18 ? 21 : n <= 200 ? 11 : 5;
    const double ms = median_ms(n, runs, OrderMethod::kBest);
    std::printf("| %5d | %s | %9.2f |\n", n, n <= ridedov::geo::kExactStops ? "exact " : "search",
                ms);
    if (n == 200 && ms >= 50) met = false;
    if (n == 420 && ms >= 1000) met = false;
  }
  Draw draw{1318};
  double sum = 0;
  double worst = 0;
  int cases = 0;
  for (int n = 13; n <= 18; ++n) {
    for (int r = 0; r < (n <= 15 ? 30 : 6); ++r) {
      const StopSet stops = random_stops(draw, n);
      const double best =
          ridedov::geo::path_length(stops, ridedov::geo::order_stops(stops, OrderMethod::kExact));
      const double found = ridedov::geo::path_length(stops, ridedov::geo::order_stops(stops));
      const double excess = found / best - 1;
      sum += excess;
      worst = std::max(worst, excess);
      ++cases;
    }
  }
  std::printf("\n13 to 18 stops, %d cases: %.3f%% above the best on average, %.3f%% at most\n",
              cases, 100 * sum / cases, 100 * worst);
  if (sum / cases > 0.01 || worst > 0.03) met = false;
  // Every place of the table a stop, with thousands of quests, many of them Get quests whose
  // deliveries go round in rings, so that places are split into two visits.
  {
    Draw tasks_draw{420};
    ridedov::geo::RouteInput input;
    input.start = {500, 500};
    for (int p = 0; p < 420; ++p)
      input.places.push_back({tasks_draw.below(1001), tasks_draw.below(1001)});
    for (int q = 0; q < 4000; ++q) {
      const int pick_up = static_cast<int>(input.tasks.size());
      input.tasks.push_back({q % 420, -1, tasks_draw.below(400)});
      if (q % 2 == 0) input.tasks.push_back({tasks_draw.below(420), pick_up, 0});
    }
    const auto begin = std::chrono::steady_clock::now();
    const ridedov::geo::Route route = ridedov::geo::plan_route(input);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    std::size_t again = 0;
    for (const auto& stop : route.stops) again += stop.again ? 1 : 0;
    std::printf("420 places, %zu tasks: %zu stops (%zu second visits) in %.1f ms\n",
                input.tasks.size(), route.stops.size(), again, ms);
    if (ms >= 1000) met = false;
    for (const auto& stop : route.stops)
      checksum = checksum * 31 + static_cast<std::uint64_t>(stop.place);
  }
  std::printf("orders' checksum %016llx\n", static_cast<unsigned long long>(checksum));
  std::printf("%s\n",
              met ? "every target met (200 stops under 50 ms, 420 under 1 s, within 1% and 3%)"
                  : "a target missed");
  return met ? 0 : 1;
}
