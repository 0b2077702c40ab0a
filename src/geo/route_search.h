// The parts of ordering stops that the exact table and the local search share, and the local
// search itself: for more stops than a table of every subset can hold.
#ifndef RIDEDOV_GEO_ROUTE_SEARCH_H_
#define RIDEDOV_GEO_ROUTE_SEARCH_H_

#include <cstdint>
#include <vector>

#include "geo/route_order.h"

namespace ridedov::geo {

/// The distances between the stops and from the start, worked out once.
class DistanceTable {
 public:
  explicit DistanceTable(const StopSet& stops);
  double between(int a, int b) const {
    return table_[static_cast<std::size_t>(a) * n_ + static_cast<std::size_t>(b)];
  }
  double from_start(int k) const { return start_[static_cast<std::size_t>(k)]; }
  /// From stop a, or from the start for a = -1.
  double from(int a, int b) const { return a < 0 ? from_start(b) : between(a, b); }

 private:
  std::size_t n_;
  std::vector<double> table_;
  std::vector<double> start_;
};

/// True when path a comes before path b of the same stops among paths of one length: at the
/// first position where they differ, a's stop has the lower key, or the same key and the lower
/// index.
bool earlier_path(const std::vector<std::int64_t>& keys, const std::vector<int>& a,
                  const std::vector<int>& b);

/// A path through every stop, each after those it must come after: for a few stops the cut
/// subsets' table (route_beam.h), for more the nearest stop that may come next each time; then
/// moves of a stop or a run of stops elsewhere and reversals of a stretch while they shorten
/// it, from that path and from paths shaken out of the best one. The same stops always give
/// the same path, on every system. The stops must have an order.
std::vector<int> search_order(const StopSet& stops, const DistanceTable& distances);

}  // namespace ridedov::geo

#endif  // RIDEDOV_GEO_ROUTE_SEARCH_H_
