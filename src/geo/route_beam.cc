/*
 * Orders stops by a beam search: each row holds partial routes one stop longer than those of the
 * row before, and only the `width` shortest go on to the next. Partial routes with the same
 * visited set and last stop are merged into one, since what can follow them is the same. Parent
 * indexes link the rows, so a whole route is read backwards from its last state. Trimming may drop
 * the start of the shortest route, so the result is the best one found.
 */
#include "geo/route_beam.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace ridedov::geo {

namespace {

struct State {
  std::uint64_t set;  // the stops visited
  int last;
  double length;
  int parent;  // in the row before; -1 in the first
};

// The shorter first, then by set and last stop: a total order, so the rows kept and their
// order are the same on every system.
bool shorter(const State& a, const State& b) {
  // Compared exactly, not with ties(): a tolerance is not transitive, and nth_element needs a
  // strict weak ordering.
  if (a.length != b.length) return a.length < b.length;
  return a.set != b.set ? a.set < b.set : a.last < b.last;
}

bool by_key(const State& a, const State& b) {
  return a.set != b.set ? a.set < b.set : a.last < b.last;
}

// The tolerance is relative but never below 1e-9: about 5e-6 for a length of 5000, 1e-9 for 0.5.
bool ties(double a, double b) { return std::abs(a - b) <= 1e-9 * std::max(1.0, std::abs(b)); }

// The stops of the way to the state at `at` of rows[step], first stop first.
std::vector<int> path_to(const std::vector<std::vector<State>>& rows, std::size_t step, int at) {
  std::vector<int> path(step + 1);
  for (std::size_t s = step + 1; s-- > 0;) {
    const State& state = rows[s][static_cast<std::size_t>(at)];
    path[s] = state.last;
    // The parent of a first-row state is -1, but the loop ends there before using it as an index.
    at = state.parent;
  }
  return path;
}

}  // namespace

std::vector<int> beam_order(const StopSet& stops, const DistanceTable& distances,
                            std::size_t width) {
  const int n = static_cast<int>(stops.points.size());
  if (n == 0 || n > kMostBeamStops || width == 0) return {};
  std::vector<std::uint64_t> needs(static_cast<std::size_t>(n), 0);
  for (int k = 0; k < n; ++k) {
    for (const int before : stops.after[static_cast<std::size_t>(k)]) {
      // Bit b is set when stop b must come first, so one mask operation tests all of a stop's
      // conditions.
      needs[static_cast<std::size_t>(k)] |= std::uint64_t{1} << before;
    }
  }
  std::vector<std::vector<State>> rows(1);
  for (int k = 0; k < n; ++k) {
    if (needs[static_cast<std::size_t>(k)] == 0) {
      rows[0].push_back({std::uint64_t{1} << k, k, distances.from_start(k), -1});
    }
  }
  std::unordered_map<std::uint64_t, std::size_t> seen;
  seen.reserve(width * static_cast<std::size_t>(n));
  for (int step = 1; step < n && !rows.back().empty(); ++step) {
    const std::vector<State>& row = rows.back();
    std::vector<State> next;
    seen.clear();
    for (std::size_t s = 0; s < row.size(); ++s) {
      const State& from = row[s];
      for (int k = 0; k < n; ++k) {
        const std::uint64_t bit = std::uint64_t{1} << k;
        // With needs 0b011 and visited 0b001, 0b010 is left over, so stop k has to wait.
        if ((from.set & bit) != 0 || (needs[static_cast<std::size_t>(k)] & ~from.set) != 0) {
          continue;
        }
        const State to{from.set | bit, k, from.length + distances.between(from.last, k),
                       static_cast<int>(s)};
        // The low six bits hold the last stop and the rest the set: set 5 and stop 2 give 322.
        // Keys stay distinct while the set fits in 58 bits, which matters if kMostBeamStops is
        // raised.
        const std::uint64_t key = to.set * 64 + static_cast<std::uint64_t>(k);
        const auto [at, added] = seen.emplace(key, next.size());
        if (added) {
          next.push_back(to);
          continue;
        }
        State& kept = next[at->second];
        if (ties(to.length, kept.length)) {
          // Of two ways as long, the one that reaches the earlier deadlines first.
          std::vector<int> mine = path_to(rows, rows.size() - 1, to.parent);
          std::vector<int> theirs = path_to(rows, rows.size() - 1, kept.parent);
          mine.push_back(k);
          theirs.push_back(k);
          if (earlier_path(stops.keys, mine, theirs)) kept = to;
        } else if (to.length < kept.length) {
          kept = to;
        }
      }
    }
    if (next.size() > width) {
      std::nth_element(next.begin(), next.begin() + static_cast<std::ptrdiff_t>(width), next.end(),
                       shorter);
      next.resize(width);
    }
    // Must come before any child is made, as children store their parent's index in this order. It
    // also removes the unspecified order nth_element leaves.
    std::sort(next.begin(), next.end(), by_key);
    rows.push_back(std::move(next));
  }
  const std::vector<State>& last_row = rows.back();
  // Happens when stops wait on each other in a circle: if 0 needs 1 and 1 needs 0, the first row
  // is already empty.
  if (rows.size() != static_cast<std::size_t>(n) || last_row.empty()) return {};
  const std::size_t last_step = rows.size() - 1;
  int best = 0;
  std::vector<int> best_path = path_to(rows, last_step, 0);
  for (std::size_t s = 1; s < last_row.size(); ++s) {
    const double length = last_row[s].length;
    const double best_length = last_row[static_cast<std::size_t>(best)].length;
    // Only a clearly longer route is skipped here; one within the tolerance still competes on
    // deadlines below.
    if (!ties(length, best_length) && length > best_length) continue;
    std::vector<int> path = path_to(rows, last_step, static_cast<int>(s));
    if (ties(length, best_length) && !earlier_path(stops.keys, path, best_path)) continue;
    best = static_cast<int>(s);
    best_path = std::move(path);
  }
  return best_path;
}

}  // namespace ridedov::geo
