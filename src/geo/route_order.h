// The order in which to visit a set of stops: from a start point, ending anywhere, each stop
// once, some stops only after others, the shortest straight-line path; among paths of one
// length, the one that reaches the earlier deadlines first. Exact by dynamic programming over
// the subsets of stops for a few stops, by local search for more (from the best rows of that
// table for up to 20 stops).
#ifndef RIDEDOV_GEO_ROUTE_ORDER_H_
#define RIDEDOV_GEO_ROUTE_ORDER_H_

#include <cstdint>
#include <vector>

namespace ridedov::geo {

/// A point of the map: x grows to the east, y to the south.
struct Point {
  int x = 0;
  int y = 0;
};

/// The straight-line distance between two points.
double distance_between(Point a, Point b);

/// The stops to order.
struct StopSet {
  Point start;
  std::vector<Point> points;  ///< one for each stop
  /// One for each stop: among paths of the same length, the one whose first differing stop
  /// has the lower key comes first (a deadline as a number; no deadline is the highest).
  std::vector<std::int64_t> keys;
  /// One list for each stop: the stops that must come before it. Taken together they must
  /// form no cycle.
  std::vector<std::vector<int>> after;
};

/// The most stops that OrderMethod::kBest orders exactly.
inline constexpr int kExactStops = 12;
/// The most stops that OrderMethod::kExact takes: its table holds 2^n * n lengths.
inline constexpr int kMostExactStops = 20;

enum class OrderMethod {
  kBest,    ///< kExact for up to kExactStops stops, kSearch for more
  kExact,   ///< the shortest path of all; at most kMostExactStops stops
  kSearch,  ///< local search from a nearest-neighbour path, the same answer for the same stops
};

/// The stops' indexes in the order to visit them. Empty for no stops, when the stops that must
/// come before others form a cycle, and for kExact with more than kMostExactStops stops.
std::vector<int> order_stops(const StopSet& stops, OrderMethod method = OrderMethod::kBest);

/// The length of the path from the start through the stops in `order`.
double path_length(const StopSet& stops, const std::vector<int>& order);

/// True when `order` holds every stop once and each stop after those it must come after.
bool keeps_order(const StopSet& stops, const std::vector<int>& order);

}  // namespace ridedov::geo

#endif  // RIDEDOV_GEO_ROUTE_ORDER_H_
