#include "geo/route.h"

#include <algorithm>
#include <limits>

namespace ridedov::geo {

namespace {

std::size_t u(int i) { return static_cast<std::size_t>(i); }

// The stops before they are ordered: a place's tasks, at first one stop for each place.
struct Draft {
  std::vector<int> place;               // of each stop
  std::vector<std::vector<int>> tasks;  // of each stop
  std::vector<int> stop_of;             // of each task
  std::vector<int> twin;                // the stop split from it, or -1
};

// Each stop's stops that must come before it, each once, in stop order.
std::vector<std::vector<int>> stops_before(const RouteInput& input, const Draft& draft) {
  std::vector<std::uint64_t> edges;  // the stop after, then the stop before, in one number
  for (std::size_t t = 0; t < input.tasks.size(); ++t) {
    const int after = input.tasks[t].after;
    if (after < 0) continue;
    const int from = draft.stop_of[u(after)];
    const int to = draft.stop_of[t];
    if (from != to) edges.push_back(std::uint64_t{u(to)} << 32 | u(from));
  }
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  std::vector<std::vector<int>> before(draft.place.size());
  for (const std::uint64_t edge : edges) {
    before[edge >> 32].push_back(static_cast<int>(edge & 0xFFFFFFFFu));
  }
  return before;
}

// The strongly connected parts of the stops' graph (an edge from each stop to those that must
// come after it), each stop's part numbered; iterative, as a deep recursion may not fit the
// page's stack.
std::vector<int> connected_parts(const std::vector<std::vector<int>>& later) {
  const int n = static_cast<int>(later.size());
  std::vector<int> index(u(n), -1);
  std::vector<int> low(u(n), 0);
  std::vector<int> part(u(n), -1);
  std::vector<bool> on_stack(u(n), false);
  std::vector<int> stack;
  std::vector<std::pair<int, std::size_t>> calls;  // a stop and its next edge to follow
  int counter = 0;
  int parts = 0;
  for (int root = 0; root < n; ++root) {
    if (index[u(root)] >= 0) continue;
    calls.push_back({root, 0});
    while (!calls.empty()) {
      auto& [v, edge] = calls.back();
      if (edge == 0 && index[u(v)] < 0) {
        index[u(v)] = low[u(v)] = counter++;
        stack.push_back(v);
        on_stack[u(v)] = true;
      }
      if (edge < later[u(v)].size()) {
        const int w = later[u(v)][edge++];
        if (index[u(w)] < 0) {
          calls.push_back({w, 0});
        } else if (on_stack[u(w)]) {
          low[u(v)] = std::min(low[u(v)], index[u(w)]);
        }
        continue;
      }
      const int done = v;
      if (low[u(done)] == index[u(done)]) {
        int w = -1;
        do {
          w = stack.back();
          stack.pop_back();
          on_stack[u(w)] = false;
          part[u(w)] = parts;
        } while (w != done);
        ++parts;
      }
      calls.pop_back();
      if (!calls.empty()) {
        const int caller = calls.back().first;
        low[u(caller)] = std::min(low[u(caller)], low[u(done)]);
      }
    }
  }
  return part;
}

// The choices of which stop to split that plan_route tries: the first two splits may each take
// the stop most edges meet at or the next one, so that of two places that wait on each other
// either may be the one visited twice.
constexpr int kSplitPlans = 4;
// The most stops for which the other plans are tried.
constexpr std::size_t kPlannedStops = 60;

// Splits stops that lie on a cycle until none does: of each cycle's stops one that most edges
// meet at (the next one for a split whose bit in `plan` is set), its tasks that wait on
// another stop moved to a second stop at the same place. That second stop has no edge out (a
// task waited on waits on none), the first none in. Returns the number of splits.
int break_cycles(const RouteInput& input, int plan, Draft* draft) {
  // The stops' graph, kept as stops split: a split's in-edges go to its second stop.
  std::vector<std::vector<int>> before = stops_before(input, *draft);
  std::vector<std::vector<int>> later(before.size());
  for (std::size_t k = 0; k < before.size(); ++k) {
    for (const int b : before[k]) later[u(b)].push_back(static_cast<int>(k));
  }
  for (int splits = 0;; ++splits) {
    const std::size_t n = before.size();
    const std::vector<int> part = connected_parts(later);
    std::vector<int> size(n, 0);
    for (std::size_t k = 0; k < n; ++k) ++size[u(part[k])];
    // The stops of the first cycle found, most edges met first.
    std::vector<std::pair<long, int>> cycle;
    for (std::size_t k = 0; k < n; ++k) {
      if (size[u(part[k])] < 2 || (!cycle.empty() && part[k] != part[u(cycle[0].second)])) {
        continue;
      }
      long ins = 0;
      long outs = 0;
      for (const int b : before[k]) ins += part[u(b)] == part[k];
      for (const int l : later[k]) outs += part[u(l)] == part[k];
      cycle.push_back({-ins * outs, static_cast<int>(k)});
    }
    if (cycle.empty()) return splits;
    std::sort(cycle.begin(), cycle.end());
    const bool next_one = splits < 2 && ((plan >> splits) & 1) != 0;
    const int split = cycle[next_one ? 1 : 0].second;
    const int second = static_cast<int>(n);
    draft->place.push_back(draft->place[u(split)]);
    draft->tasks.emplace_back();
    draft->twin.push_back(-1);
    draft->twin[u(split)] = second;
    std::vector<int>& kept = draft->tasks[u(split)];
    std::vector<int> moved;
    std::vector<int> stays;
    for (const int t : kept) {
      const int after = input.tasks[u(t)].after;
      (after >= 0 && draft->stop_of[u(after)] != split ? moved : stays).push_back(t);
    }
    kept = stays;
    for (const int t : moved) draft->stop_of[u(t)] = second;
    draft->tasks[u(second)] = moved;
    before.push_back(std::move(before[u(split)]));
    before[u(split)].clear();
    later.emplace_back();
    for (const int b : before[u(second)]) {
      std::vector<int>& out = later[u(b)];
      *std::find(out.begin(), out.end(), split) = second;
    }
  }
}

bool keeps_contract(const RouteInput& input) {
  const int places = static_cast<int>(input.places.size());
  const int tasks = static_cast<int>(input.tasks.size());
  for (const RouteTask& task : input.tasks) {
    if (task.place < 0 || task.place >= places || task.after >= tasks) return false;
    if (task.after >= 0 && input.tasks[u(task.after)].after >= 0) return false;
  }
  return true;
}

// The ordered stops as a route, each split place joined into one stop again wherever the
// order allows: a stop left out never lengthens a straight-line route. Where it does not allow
// it, the deliveries whose pick-ups came before the first visit are done there, and the
// second visit names one of those it waited for.
Route join_visits(const RouteInput& input, Draft& draft, const std::vector<int>& order) {
  const std::size_t stops = draft.place.size();
  std::vector<int> position(stops, -1);
  for (std::size_t p = 0; p < order.size(); ++p) position[u(order[p])] = static_cast<int>(p);
  std::vector<std::vector<int>> followers(input.tasks.size());
  for (std::size_t t = 0; t < input.tasks.size(); ++t) {
    if (input.tasks[t].after >= 0)
      followers[u(input.tasks[t].after)].push_back(static_cast<int>(t));
  }
  const auto where = [&](int task) { return position[u(draft.stop_of[u(task)])]; };
  const auto move_tasks = [&](int from, int to, const std::vector<int>& tasks) {
    for (const int t : tasks) {
      draft.stop_of[u(t)] = to;
      draft.tasks[u(to)].push_back(t);
      std::vector<int>& left = draft.tasks[u(from)];
      left.erase(std::find(left.begin(), left.end(), t));
    }
  };
  std::vector<bool> again(stops, false);
  for (std::size_t first = 0; first < stops; ++first) {
    const int second = draft.twin[first];
    if (second < 0) continue;
    const int a = position[first];
    const int b = position[u(second)];
    const int k = static_cast<int>(first);
    if (b < a) {  // the pick-ups may always come earlier
      move_tasks(k, second, std::vector<int>(draft.tasks[first]));
      continue;
    }
    std::vector<int> early;  // deliveries whose pick-ups come before the first visit
    for (const int t : draft.tasks[u(second)]) {
      if (where(input.tasks[u(t)].after) < a) early.push_back(t);
    }
    bool later_fits = true;  // every pick-up of the first visit delivered after the second
    for (const int t : draft.tasks[first]) {
      for (const int f : followers[u(t)]) {
        const int stop = draft.stop_of[u(f)];
        if (stop != k && stop != second && position[u(stop)] < b) later_fits = false;
      }
    }
    if (early.size() < draft.tasks[u(second)].size() && later_fits) {
      move_tasks(k, second, std::vector<int>(draft.tasks[first]));
      continue;
    }
    move_tasks(second, k, early);
    again[u(second)] = !draft.tasks[u(second)].empty();
  }
  Route route;
  Point at = input.start;
  for (const int k : order) {
    std::vector<int>& tasks = draft.tasks[u(k)];
    if (tasks.empty()) continue;
    std::sort(tasks.begin(), tasks.end());
    RouteStop stop;
    stop.place = draft.place[u(k)];
    stop.tasks = tasks;
    const Point point = input.places[u(stop.place)];
    stop.leg = distance_between(at, point);
    at = point;
    if (again[u(k)]) {
      stop.again = true;
      stop.waits_for = tasks.front();
    }
    route.distance += stop.leg;
    route.stops.push_back(std::move(stop));
  }
  return route;
}

// The route with the stops split by `plan`; *splits is the number of splits it made.
Route route_by_plan(const RouteInput& input, int plan, int* splits) {
  Draft draft;
  std::vector<int> stop_of_place(input.places.size(), -1);
  draft.stop_of.resize(input.tasks.size());
  for (std::size_t t = 0; t < input.tasks.size(); ++t) {
    int& stop = stop_of_place[u(input.tasks[t].place)];
    if (stop < 0) {
      stop = static_cast<int>(draft.place.size());
      draft.place.push_back(input.tasks[t].place);
      draft.tasks.emplace_back();
      draft.twin.push_back(-1);
    }
    draft.tasks[u(stop)].push_back(static_cast<int>(t));
    draft.stop_of[t] = stop;
  }
  *splits = break_cycles(input, plan, &draft);

  StopSet stops;
  stops.start = input.start;
  stops.after = stops_before(input, draft);
  for (std::size_t k = 0; k < draft.place.size(); ++k) {
    stops.points.push_back(input.places[u(draft.place[k])]);
    std::int64_t key = std::numeric_limits<std::int64_t>::max();
    for (const int t : draft.tasks[k]) key = std::min(key, input.tasks[u(t)].key);
    stops.keys.push_back(key);
  }
  const std::vector<int> order = order_stops(stops, input.method);
  return join_visits(input, draft, order);
}

}  // namespace

Route plan_route(const RouteInput& input) {
  if (input.tasks.empty() || !keeps_contract(input)) return {};
  int splits = 0;
  Route best = route_by_plan(input, 0, &splits);
  // Each other plan that chooses differently among the splits plan 0 made: the shortest
  // route wins, then the one with fewer stops, then the earlier plan. Only for a few stops:
  // among many, a different first split changes the length little and costs a whole search.
  const bool few = best.stops.size() <= kPlannedStops;
  const int plans = few ? std::min(kSplitPlans, 1 << std::min(splits, 2)) : 1;
  for (int plan = 1; plan < plans; ++plan) {
    int ignored = 0;
    Route route = route_by_plan(input, plan, &ignored);
    const double tie = 1e-9 * std::max(1.0, best.distance);
    if (route.distance < best.distance - tie ||
        (route.distance <= best.distance + tie && route.stops.size() < best.stops.size())) {
      best = std::move(route);
    }
  }
  return best;
}

}  // namespace ridedov::geo
