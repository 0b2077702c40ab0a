#include "geo/route_search.h"

#include <algorithm>
#include <limits>

#include "geo/route_beam.h"

namespace ridedov::geo {

namespace {

// A move is taken only when it shortens the path by more than this: rounding alone never
// makes a move look shorter, so the search ends.
constexpr double kGain = 1e-7;

// The longest run of stops moved elsewhere as one.
constexpr int kLongestRun = 3;

// splitmix64: the same numbers on every system and C++ library, so the page and the
// programs find the same path.
class Shuffler {
 public:
  explicit Shuffler(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  /// 0 to n - 1.
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }

 private:
  std::uint64_t state_;
};

// The nearest stops to each stop that a move tries to put it beside: a move that shortens the
// path almost always joins a stop to one of its nearest.
constexpr int kNeighbours = 12;
// Up to this many stops every stop is a neighbour and a run may be of any length: each pass
// costs little, and the search then misses fewer ways round.
constexpr int kSmall = 20;
// The rows of the subsets' table that a few stops start from (route_beam.h).
constexpr std::size_t kBeamWidth = 4096;

class Search {
 public:
  Search(const StopSet& stops, const DistanceTable& distances)
      : stops_(stops),
        d_(distances),
        n_(static_cast<int>(stops.points.size())),
        later_(stops.points.size()),
        near_(stops.points.size() + 1),
        position_(stops.points.size()),
        longest_run_(n_ <= kSmall ? std::max(1, n_ - 1) : kLongestRun),
        all_(n_ <= kSmall),
        dirty_(stops.points.size(), 1) {
    for (std::size_t k = 0; k < stops.points.size(); ++k) {
      for (const int before : stops.after[k]) later_[u(before)].push_back(static_cast<int>(k));
    }
    for (int k = -1; k < n_; ++k) near_[u(k + 1)] = nearest_to(k);
  }

  std::vector<int>& path() { return path_; }

  // Starts from `path`, every stop to be looked at.
  void start_from(const std::vector<int>& path) {
    path_ = path;
    place(0, n_);
    std::fill(dirty_.begin(), dirty_.end(), 1);
  }

  // Goes back to a path the search ended on, where no move shortens it.
  void return_to(const std::vector<int>& path) {
    path_ = path;
    place(0, n_);
    std::fill(dirty_.begin(), dirty_.end(), 0);
  }

  // Each time the nearest stop whose stops before it are all visited; the lower key, then the
  // lower index, among the nearest.
  void start_nearest() {
    std::vector<int> waiting(u(n_));
    for (int k = 0; k < n_; ++k) waiting[u(k)] = static_cast<int>(stops_.after[u(k)].size());
    std::vector<bool> done(u(n_), false);
    path_.clear();
    int at = -1;
    for (int step = 0; step < n_; ++step) {
      int best = -1;
      for (int k = 0; k < n_; ++k) {
        if (done[u(k)] || waiting[u(k)] != 0) continue;
        if (best < 0 || d_.from(at, k) < d_.from(at, best) ||
            (d_.from(at, k) == d_.from(at, best) && stops_.keys[u(k)] < stops_.keys[u(best)])) {
          best = k;
        }
      }
      done[u(best)] = true;
      for (const int after : later_[u(best)]) --waiting[u(after)];
      path_.push_back(best);
      at = best;
    }
    place(0, n_);
    std::fill(dirty_.begin(), dirty_.end(), 1);
  }

  // Moves while any shortens the path.
  void improve() {
    bool moved = true;
    while (moved) {
      moved = false;
      for (int run = 1; run <= longest_run_; ++run) moved = move_runs(run) || moved;
      moved = reverse_stretches() || moved;
    }
    std::fill(dirty_.begin(), dirty_.end(), 0);
  }

  // A few short stretches reversed whatever that does to the length, each where it keeps the
  // order, and two stretches side by side swapped where that keeps it.
  void shake(Shuffler& shuffler, int moves) {
    for (int m = 0; m < moves; ++m) {
      const int first = shuffler.below(n_ - 1);
      const int last = std::min(n_ - 1, first + 1 + shuffler.below(6));
      if (!reversible(first, last)) continue;
      touch_ends(first, last);
      std::reverse(path_.begin() + first, path_.begin() + last + 1);
      place(first, last + 1);
    }
    // Two neighbouring stretches swapped, which no single move of the search undoes.
    if (n_ < 4) return;
    const int a = shuffler.below(n_ - 2);
    const int b = std::min(n_ - 1, a + 1 + shuffler.below(30));
    const int c = std::min(n_, b + 1 + shuffler.below(30));
    for (int p = b; p < c; ++p) {
      for (const int before : stops_.after[u(at(p))]) {
        if (position_[u(before)] >= a && position_[u(before)] < b) return;
      }
    }
    touch_ends(a, b - 1);
    touch_ends(b, c - 1);
    std::rotate(path_.begin() + a, path_.begin() + b, path_.begin() + c);
    place(a, c);
  }

 private:
  static std::size_t u(int i) { return static_cast<std::size_t>(i); }
  int at(int p) const { return path_[u(p)]; }

  // Whether moves at position p are looked for: always for a few stops; for more, only where
  // a move or a shake changed the stop's neighbours since the search last ended, as the
  // others' moves were all tried then.
  bool looks(int p) const { return all_ || (p >= 0 && p < n_ && dirty_[u(at(p))] != 0); }
  void touch_at(int p) {
    if (p >= 0 && p < n_) dirty_[u(at(p))] = 1;
  }
  // The stops whose neighbours change when [first, last] is reversed or moved: its ends and
  // the stops beside them.
  void touch_ends(int first, int last) {
    touch_at(first - 1);
    touch_at(first);
    touch_at(last);
    touch_at(last + 1);
  }
  double leg(int a, int b) const { return d_.from(a, b); }

  // The kNeighbours stops nearest to stop k (the start for -1), nearest first.
  std::vector<int> nearest_to(int k) const {
    std::vector<int> others;
    for (int m = 0; m < n_; ++m) {
      if (m != k) others.push_back(m);
    }
    const auto nearer = [&](int a, int b) {
      return leg(k, a) != leg(k, b) ? leg(k, a) < leg(k, b) : a < b;
    };
    const std::size_t kept =
        n_ <= kSmall ? others.size() : std::min(others.size(), std::size_t{kNeighbours});
    std::partial_sort(others.begin(), others.begin() + static_cast<std::ptrdiff_t>(kept),
                      others.end(), nearer);
    others.resize(kept);
    return others;
  }
  const std::vector<int>& near(int k) const { return near_[u(k + 1)]; }

  void place(int from, int to) {
    for (int p = from; p < to; ++p) position_[u(at(p))] = p;
  }

  // True when no stop of the path's positions [first, last] must come after another of them.
  bool reversible(int first, int last) const {
    for (int p = first; p <= last; ++p) {
      for (const int before : stops_.after[u(at(p))]) {
        if (position_[u(before)] >= first) return false;
      }
    }
    return true;
  }

  // Each run of `run` stops moved, as it is or reversed, beside one of the nearest stops of
  // its ends where that shortens the path most.
  bool move_runs(int run) {
    bool moved = false;
    for (int i = 0; i + run <= n_; ++i) {
      const int end = i + run - 1;
      if (!looks(i - 1) && !looks(i) && !looks(end) && !looks(end + 1)) continue;
      const int first = at(i);
      const int last = at(end);
      const int before = i == 0 ? -1 : at(i - 1);
      const bool has_next = end + 1 < n_;
      const int next = has_next ? at(end + 1) : 0;
      const double saved =
          leg(before, first) + (has_next ? leg(last, next) - leg(before, next) : 0.0);
      // The run may go after position p for p from `lowest` to `highest`: after every stop it
      // waits on, before every stop waiting on it.
      int lowest = -1;
      int highest = n_ - 1;
      for (int p = i; p <= end; ++p) {
        for (const int b : stops_.after[u(at(p))]) {
          if (position_[u(b)] < i) lowest = std::max(lowest, position_[u(b)]);
        }
        for (const int l : later_[u(at(p))]) {
          if (position_[u(l)] > end) highest = std::min(highest, position_[u(l)] - 1);
        }
      }
      const bool turns = run > 1 && reversible(i, end);
      double best = -kGain;
      int best_place = 0;
      bool best_turned = false;
      const auto consider = [&](int p) {
        if (p < lowest || p > highest || (p >= i - 1 && p <= end)) return;
        const int after_stop = p < 0 ? -1 : at(p);
        const bool has_following = p + 1 < n_;
        const int following = has_following ? at(p + 1) : 0;
        const double joined = has_following ? leg(after_stop, following) : 0.0;
        for (int turn = 0; turn <= (turns ? 1 : 0); ++turn) {
          const int head = turn ? last : first;
          const int tail = turn ? first : last;
          const double added = leg(after_stop, head) + (has_following ? leg(tail, following) : 0);
          if (added - joined - saved < best) {
            best = added - joined - saved;
            best_place = p;
            best_turned = turn != 0;
          }
        }
      };
      consider(-1);
      for (const int end_stop : {first, last}) {
        for (const int m : near(end_stop)) {
          consider(position_[u(m)]);
          consider(position_[u(m)] - 1);
        }
      }
      if (best >= -kGain) continue;
      touch_ends(i, end);
      touch_at(best_place);
      touch_at(best_place + 1);
      const auto begin = path_.begin();
      if (best_place > i) {
        std::rotate(begin + i, begin + end + 1, begin + best_place + 1);
        if (best_turned) std::reverse(begin + best_place + 1 - run, begin + best_place + 1);
        place(i, best_place + 1);
      } else {
        std::rotate(begin + best_place + 1, begin + i, begin + end + 1);
        if (best_turned) std::reverse(begin + best_place + 1, begin + best_place + 1 + run);
        place(best_place + 1, end + 1);
      }
      moved = true;
    }
    return moved;
  }

  // Reverses [i, j] where that keeps the order and shortens the path.
  bool try_reversal(int i, int j) {
    if (i >= j) return false;
    const int before = i == 0 ? -1 : at(i - 1);
    double change = leg(before, at(j)) - leg(before, at(i));
    if (j + 1 < n_) change += leg(at(i), at(j + 1)) - leg(at(j), at(j + 1));
    if (change >= -kGain || !reversible(i, j)) return false;
    touch_ends(i, j);
    std::reverse(path_.begin() + i, path_.begin() + j + 1);
    place(i, j + 1);
    return true;
  }

  // Stretches reversed where that shortens the path: a reversal that does joins the stop
  // before the stretch, or the one after it, to a nearer stop than it had.
  bool reverse_stretches() {
    bool moved = false;
    for (int i = 0; i < n_; ++i) {
      if (!looks(i - 1) && !looks(i)) continue;
      const int before = i == 0 ? -1 : at(i - 1);
      for (const int m : near(before)) {
        if (leg(before, m) >= leg(before, at(i))) break;
        moved = try_reversal(i, position_[u(m)]) || moved;
      }
    }
    for (int j = 0; j + 1 < n_; ++j) {
      if (!looks(j) && !looks(j + 1)) continue;
      const int next = at(j + 1);
      for (const int m : near(next)) {
        if (leg(m, next) >= leg(at(j), next)) break;
        moved = try_reversal(position_[u(m)], j) || moved;
      }
    }
    return moved;
  }

  const StopSet& stops_;
  const DistanceTable& d_;
  int n_;
  std::vector<std::vector<int>> later_;
  std::vector<std::vector<int>> near_;  // of the start, then of each stop
  std::vector<int> path_;
  std::vector<int> position_;
  int longest_run_;
  bool all_;                 // every position looked at, for a few stops
  std::vector<char> dirty_;  // of each stop: its neighbours changed since the search ended
};

// Rounds of shaking the best path and improving it again: many for a few stops, where each is
// cheap and the answer should be the best there is, fewer as each round's work grows.
int rounds_for(int n) {
  if (n <= kSmall) return 60;
  const long budget = 45000L / n;
  return static_cast<int>(std::clamp(budget, 50L, 600L));
}

}  // namespace

DistanceTable::DistanceTable(const StopSet& stops)
    : n_(stops.points.size()), table_(n_ * n_), start_(n_) {
  for (std::size_t a = 0; a < n_; ++a) {
    start_[a] = distance_between(stops.start, stops.points[a]);
    for (std::size_t b = 0; b < a; ++b) {
      const double d = distance_between(stops.points[a], stops.points[b]);
      table_[a * n_ + b] = d;
      table_[b * n_ + a] = d;
    }
  }
}

bool earlier_path(const std::vector<std::int64_t>& keys, const std::vector<int>& a,
                  const std::vector<int>& b) {
  for (std::size_t p = 0; p < a.size() && p < b.size(); ++p) {
    if (a[p] == b[p]) continue;
    const std::int64_t ka = keys[static_cast<std::size_t>(a[p])];
    const std::int64_t kb = keys[static_cast<std::size_t>(b[p])];
    return ka != kb ? ka < kb : a[p] < b[p];
  }
  return false;
}

std::vector<int> search_order(const StopSet& stops, const DistanceTable& distances) {
  Search search(stops, distances);
  const int n = static_cast<int>(stops.points.size());
  if (n <= kSmall) {
    search.start_from(beam_order(stops, distances, kBeamWidth));
  } else {
    search.start_nearest();
  }
  search.improve();
  std::vector<int> best = search.path();
  double best_length = path_length(stops, best);
  if (n < 3) return best;
  Shuffler shuffler(0x5EED0000u + static_cast<std::uint64_t>(n));
  const int rounds = rounds_for(n);
  for (int round = 0; round < rounds; ++round) {
    search.shake(shuffler, 2 + round % 3);
    search.improve();
    const double length = path_length(stops, search.path());
    const double tie = 1e-9 * std::max(1.0, best_length);
    if (length < best_length - tie ||
        (length <= best_length + tie && earlier_path(stops.keys, search.path(), best))) {
      best = search.path();
      best_length = length;
    } else {
      search.return_to(best);
    }
  }
  return best;
}

}  // namespace ridedov::geo
