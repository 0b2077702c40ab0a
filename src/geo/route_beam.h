// A path through a few stops by the subsets' table cut to its best rows: for each number of
// stops visited, only the `width` shortest ways to a set of stops ending at a stop are kept
// and taken on. Near the shortest path for a few dozen stops at a small part of the whole
// table's cost, and a good start for the local search.
#ifndef RIDEDOV_GEO_ROUTE_BEAM_H_
#define RIDEDOV_GEO_ROUTE_BEAM_H_

#include <cstddef>
#include <vector>

#include "geo/route_order.h"
#include "geo/route_search.h"

namespace ridedov::geo {

/// The most stops beam_order takes.
inline constexpr int kMostBeamStops = 64;

/// A path through every stop, each after those it must come after; the same stops and width
/// always give the same path. Empty for more than kMostBeamStops stops or stops without an order.
std::vector<int> beam_order(const StopSet& stops, const DistanceTable& distances,
                            std::size_t width);

}  // namespace ridedov::geo

#endif  // RIDEDOV_GEO_ROUTE_BEAM_H_
