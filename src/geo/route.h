// A route through tasks at places: from a start point, ending anywhere, each place one stop
// with all its tasks done there, a task that must follow another (a delivery its pick-up) at a
// later stop, the shortest straight-line route under those rules. Where following tasks make
// one visit of a place impossible (the delivery of one pick-up is at the place of another's
// pick-up and the other way round), the place is visited twice, and the second stop names a
// task it waited for.
#ifndef RIDEDOV_GEO_ROUTE_H_
#define RIDEDOV_GEO_ROUTE_H_

#include <cstdint>
#include <vector>

#include "geo/route_order.h"

namespace ridedov::geo {

struct RouteTask {
  int place = 0;  ///< an index into RouteInput::places
  /// A task that must be done at an earlier stop, or at the same stop before this one; -1 for
  /// none. A task named so has none of its own (a pick-up comes first).
  int after = -1;
  /// The task's deadline as a number, lower for earlier; among routes of one length the one
  /// that reaches the earlier deadlines first is taken.
  std::int64_t key = 0;
};

struct RouteInput {
  Point start;
  std::vector<Point> places;
  std::vector<RouteTask> tasks;
  OrderMethod method = OrderMethod::kBest;  ///< how the stops are ordered
};

struct RouteStop {
  int place = 0;
  std::vector<int> tasks;  ///< indexes into RouteInput::tasks, in their order there
  double leg = 0;          ///< from the stop before, or from the start
  /// The place's second stop: `waits_for` is a task done here whose `after` task was done at a
  /// stop after the place's first.
  bool again = false;
  int waits_for = -1;
};

struct Route {
  std::vector<RouteStop> stops;
  double distance = 0;  ///< the sum of the legs
};

/// The route through every task. Places without a task are no stops. An empty route for no
/// tasks, and for tasks that break their contract (a place or an `after` out of range, an
/// `after` task with an `after` of its own).
Route plan_route(const RouteInput& input);

}  // namespace ridedov::geo

#endif  // RIDEDOV_GEO_ROUTE_H_
