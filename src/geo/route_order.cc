/*
 * Finds the shortest open path through a set of stops, and measures and checks such paths.
 * order_stops refuses malformed or cyclic sets first, and the code after it relies on that, since
 * stop numbers are then used as indexes and bit shifts without another check. It then builds one
 * distance table and passes it to the subset table here or to the local search. The subset table
 * grows paths stop by stop, keeps a parent for each state, and walks the parents back to read a
 * path.
 */
#include "geo/route_order.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "geo/route_search.h"

namespace ridedov::geo {

namespace {

// Lengths that differ by less than this part are the same length: sums of square roots taken
// in another order differ in their last bits.
constexpr double kTiePart = 1e-9;

// The tolerance grows with b above 1: for b = 500 it is 5e-7. An infinite b would make it infinite
// and tie with any finite a, so callers rule infinity out first.
bool ties(double a, double b) { return std::abs(a - b) <= kTiePart * std::max(1.0, std::abs(b)); }

// The path of state (set, last) of the table, first stop first.
void path_of(const std::vector<std::int8_t>& parent, int n, std::uint32_t set, int last,
             std::vector<int>* path) {
  path->clear();
  while (last >= 0) {
    path->push_back(last);
    // Read before the bit is cleared, because the parent is stored under the set that still holds
    // `last`. From set 0b111 ending at 2 with parent 0, the walk goes on at set 0b011 ending at 0.
    const int before =
        parent[std::size_t{set} * static_cast<std::size_t>(n) + static_cast<std::size_t>(last)];
    set &= ~(1u << last);
    last = before;
  }
  std::reverse(path->begin(), path->end());
}

// The shortest path through every stop, by its length from the start to each set of stops
// ending at each stop: the set's stops are visited first, in the best order, and each next
// stop may follow once all it must come after are in the set.
std::vector<int> exact_order(const StopSet& stops, const DistanceTable& distances) {
  const int n = static_cast<int>(stops.points.size());
  // Bit masks of the stops each one waits on: after[2] = {0, 1} gives needs[2] = 0b011.
  std::vector<std::uint32_t> needs(stops.points.size(), 0);
  for (int k = 0; k < n; ++k) {
    for (const int before : stops.after[static_cast<std::size_t>(k)])
      needs[static_cast<std::size_t>(k)] |= 1u << before;
  }
  const std::size_t states = (std::size_t{1} << n) * static_cast<std::size_t>(n);
  std::vector<double> length(states, std::numeric_limits<double>::infinity());
  // -1 marks a path's first stop and ends the walk in path_of.
  std::vector<std::int8_t> parent(states, -1);
  const auto at = [n](std::uint32_t set, int last) {
    return std::size_t{set} * static_cast<std::size_t>(n) + static_cast<std::size_t>(last);
  };
  for (int k = 0; k < n; ++k) {
    if (needs[static_cast<std::size_t>(k)] == 0) length[at(1u << k, k)] = distances.from_start(k);
  }
  std::vector<int> path;
  std::vector<int> other;
  // Of two paths of one length to the same state, the one that reaches earlier keys first.
  const auto earlier = [&](std::uint32_t set, int last, int next, std::uint32_t joined) {
    path_of(parent, n, set, last, &path);
    path.push_back(next);
    path_of(parent, n, joined, next, &other);
    return earlier_path(stops.keys, path, other);
  };
  const std::uint32_t all = (1u << n) - 1;
  // Adding a stop always gives a larger number, so by the time a set is read, its lengths and
  // parents are final.
  for (std::uint32_t set = 1; set < all; ++set) {
    for (int last = 0; last < n; ++last) {
      const double so_far = length[at(set, last)];
      if (!(set & (1u << last)) || so_far == std::numeric_limits<double>::infinity()) continue;
      for (int next = 0; next < n; ++next) {
        // With needs 0b011 and set 0b001, 0b010 is left over, so the stop must still wait.
        if ((set & (1u << next)) || (needs[static_cast<std::size_t>(next)] & ~set) != 0) continue;
        const std::uint32_t joined = set | (1u << next);
        const double candidate = so_far + distances.between(last, next);
        double& best = length[at(joined, next)];
        const bool tied = best != std::numeric_limits<double>::infinity() && ties(candidate, best);
        if (tied ? earlier(set, last, next, joined) : candidate < best) {
          best = candidate;
          parent[at(joined, next)] = static_cast<std::int8_t>(last);
        }
      }
    }
  }
  int best_last = -1;
  for (int last = 0; last < n; ++last) {
    const double candidate = length[at(all, last)];
    // A stop that another waits on can't come last, so its length here stays infinite.
    if (candidate == std::numeric_limits<double>::infinity()) continue;
    if (best_last < 0) {
      best_last = last;
      continue;
    }
    const double best = length[at(all, best_last)];
    if (ties(candidate, best)) {
      path_of(parent, n, all, last, &path);
      path_of(parent, n, all, best_last, &other);
      if (earlier_path(stops.keys, path, other)) best_last = last;
    } else if (candidate < best) {
      best_last = last;
    }
  }
  if (best_last < 0) return {};
  path_of(parent, n, all, best_last, &path);
  return path;
}

// True when the stops that must come before others form no cycle.
bool has_order(const StopSet& stops) {
  const std::size_t n = stops.points.size();
  std::vector<int> waiting(n, 0);
  std::vector<std::vector<int>> later(n);
  for (std::size_t k = 0; k < n; ++k) {
    for (const int before : stops.after[k]) {
      if (before < 0 || static_cast<std::size_t>(before) >= n) return false;
      later[static_cast<std::size_t>(before)].push_back(static_cast<int>(k));
      ++waiting[k];
    }
  }
  std::vector<int> free;
  for (std::size_t k = 0; k < n; ++k) {
    if (waiting[k] == 0) free.push_back(static_cast<int>(k));
  }
  std::size_t placed = 0;
  while (!free.empty()) {
    const int k = free.back();
    free.pop_back();
    ++placed;
    for (const int after : later[static_cast<std::size_t>(k)]) {
      if (--waiting[static_cast<std::size_t>(after)] == 0) free.push_back(after);
    }
  }
  return placed == n;
}

}  // namespace

double distance_between(Point a, Point b) {
  // Converted before subtracting, so far-apart coordinates can't overflow an int.
  const double dx = static_cast<double>(a.x) - b.x;
  const double dy = static_cast<double>(a.y) - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

std::vector<int> order_stops(const StopSet& stops, OrderMethod method) {
  const std::size_t n = stops.points.size();
  // The size of `after` is tested before has_order, which indexes it by stop.
  if (n == 0 || stops.after.size() != n || stops.keys.size() != n || !has_order(stops)) return {};
  if (method == OrderMethod::kBest) {
    method = n <= kExactStops ? OrderMethod::kExact : OrderMethod::kSearch;
  }
  const DistanceTable distances(stops);
  if (method == OrderMethod::kExact) {
    if (n > kMostExactStops) return {};
    return exact_order(stops, distances);
  }
  return search_order(stops, distances);
}

// No leg back to the start is added, and an empty order gives 0. The indexes aren't checked, so
// they must be in range.
double path_length(const StopSet& stops, const std::vector<int>& order) {
  double length = 0;
  Point at = stops.start;
  for (const int k : order) {
    const Point next = stops.points[static_cast<std::size_t>(k)];
    length += distance_between(at, next);
    at = next;
  }
  return length;
}

bool keeps_order(const StopSet& stops, const std::vector<int>& order) {
  const std::size_t n = stops.points.size();
  if (order.size() != n) return false;
  std::vector<int> position(n, -1);
  for (std::size_t p = 0; p < n; ++p) {
    const int k = order[p];
    // A position already set means a repeated stop. With the size equal to n, no repeats means
    // none is missing.
    if (k < 0 || static_cast<std::size_t>(k) >= n || position[static_cast<std::size_t>(k)] >= 0) {
      return false;
    }
    position[static_cast<std::size_t>(k)] = static_cast<int>(p);
  }
  for (std::size_t k = 0; k < n && k < stops.after.size(); ++k) {
    for (const int before : stops.after[k]) {
      // Equality also refuses a stop listed as coming before itself.
      if (before < 0 || static_cast<std::size_t>(before) >= n ||
          position[static_cast<std::size_t>(before)] >= position[k]) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace ridedov::geo
