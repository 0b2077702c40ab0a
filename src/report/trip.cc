/*
 * Turns a save's quests into a route in three steps: pick the quests to take and count those left
 * out, number their places and tasks for geo::plan_route, then map the planner's numbers back to
 * slots, quests and roles. The steps rest on two orderings: overview.places ascending by slot, and
 * a quest's pick-up task pushed directly before its delivery. Quests are carried as positions in
 * overview.quests until a stop lists their queue indexes.
 */
#include "report/trip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "geo/route.h"
#include "report/dates.h"
#include "report/place_name.h"
#include "report/urgency.h"
#include "text/cp437.h"

namespace ridedov::report {

namespace {

std::size_t u(int i) { return static_cast<std::size_t>(i); }

// A deadline as one number that orders deadlines as dates do; no time limit is the latest.
std::int64_t deadline_key(const QuestView& quest) {
  if (quest.no_limit) return std::numeric_limits<std::int64_t>::max();
  const StoredDate& d = quest.deadline;
  // A month below 16 and a day below 64 cannot spill into the field above, so comparing keys
  // compares year, then month, then day. Day 1, month 8 of 1421 gives (1421 * 16 + 8) * 64 + 1 =
  // 1455617; month 0 gives 1455105, which is earlier.
  return (static_cast<std::int64_t>(d.year) * 16 + d.month) * 64 + d.day;
}

bool is_overdue(const QuestView& quest, const SaveHeader& header) {
  long days = 0;
  const bool known = days_left(quest, header, &days);
  // When the days cannot be counted, urgency_of gives kNone, so such a quest is not left out as
  // overdue.
  return urgency_of(quest.no_limit, known, days) == Urgency::kOverdue;
}

// The quests the trip takes, as positions in overview.quests, in queue order.
std::vector<std::size_t> quests_taken(const SaveOverview& overview, const TripChoice& choice,
                                      Route* route) {
  std::vector<std::size_t> taken;
  const auto take = [&](std::size_t q, bool chosen) {
    const QuestView& quest = overview.quests[q];
    // This check comes before the overdue one and returns at the first missing place, so a quest
    // adds to at most one counter, and only once.
    for (const PlaceToGo& place : places_to_go(quest)) {
      if (loaded_place(overview, place.slot) == nullptr) {
        ++route->off_map_left_out;
        return;
      }
    }
    if (!chosen && !choice.with_overdue && is_overdue(quest, overview.header)) {
      ++route->overdue_left_out;
      return;
    }
    taken.push_back(q);
  };
  if (choice.chosen.empty() && !choice.chosen_are_shown) {
    for (std::size_t q = 0; q < overview.quests.size(); ++q) take(q, false);
    return taken;
  }
  std::vector<std::size_t> chosen = choice.chosen;
  // Sorting restores queue order and puts duplicates side by side for unique: {2, 0, 2} becomes
  // {0, 2}. A repeated position would otherwise plan the same tasks twice.
  std::sort(chosen.begin(), chosen.end());
  chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
  for (const std::size_t q : chosen) {
    // A position past the end is dropped without being counted.
    if (q < overview.quests.size()) take(q, !choice.chosen_are_shown);
  }
  return taken;
}

std::string item_text(const QuestView& quest) {
  const char* item = quest.item.data();
  return text::cp437_to_utf8({item, std::strlen(item)});  // the field ends in a NUL
}

// Why a place is seen again: the delivery the stop waited for, and where its item is picked up.
std::string again_text(const SaveOverview& overview, std::size_t quest_at) {
  const QuestView& quest = overview.quests[quest_at];
  const std::string item = item_text(quest);
  // Only taken quests come here, whose places are all loaded.
  const MapPlace& pick_up = *loaded_place(overview, quest.destination.slot);
  return "second visit: " + (item.empty() ? std::string("the item") : item) + " is picked up at " +
         shown_place_name(pick_up) + " after the first";
}

}  // namespace

std::vector<PlaceToGo> places_to_go(const QuestView& quest) {
  switch (quest.kind) {
    case QuestKind::kGet:
      // A Get quest with no delivery place is treated as finished where its item is fetched.
      if (!quest.has_delivery || quest.delivery.slot == quest.destination.slot) {
        return {{quest.destination.slot, TaskRole::kGetHere}};
      }
      return {{quest.destination.slot, TaskRole::kPickUp},
              {quest.delivery.slot, TaskRole::kDeliver}};
    case QuestKind::kReturn:
      return {{quest.destination.slot, TaskRole::kReturn}};
    case QuestKind::kRaubritter:
      break;
  }
  return {{quest.destination.slot, TaskRole::kHunt}};
}

const MapPlace* loaded_place(const SaveOverview& overview, int slot) {
  // The binary search needs places sorted by slot. The result points into overview.places, so it
  // holds only while that vector is unchanged.
  const auto found = std::lower_bound(overview.places.begin(), overview.places.end(), slot,
                                      [](const MapPlace& p, int s) { return p.slot < s; });
  return found != overview.places.end() && found->slot == slot ? &*found : nullptr;
}

double place_distance(const MapPlace& a, const MapPlace& b) {
  return geo::distance_between({a.x, a.y}, {b.x, b.y});
}

long shown_distance(double distance) { return std::lround(distance); }

Route plan_trip(const SaveOverview& overview, const TripChoice& choice) {
  Route route;
  route.from = choice.from;
  const MapPlace* from = loaded_place(overview, choice.from);
  // Returns before any quest is looked at, so both left-out counts stay 0.
  if (from == nullptr) return route;
  const std::vector<std::size_t> taken = quests_taken(overview, choice, &route);

  geo::RouteInput input;
  input.start = {from->x, from->y};
  std::vector<int> slots;       // of each of the input's places
  std::vector<StopTask> tasks;  // of each of the input's tasks
  // Each loaded slot's place in the input, -1 until a task goes there.
  std::vector<int> index_of(overview.places.empty() ? 0 : u(overview.places.back().slot) + 1, -1);
  // Gives each slot one input index on first use, so quests sharing a place share it. The
  // dereference relies on quests_taken having dropped quests with unloaded places.
  const auto place_index = [&](int slot) {
    int& index = index_of[u(slot)];
    if (index >= 0) return index;
    const MapPlace& place = *loaded_place(overview, slot);
    index = static_cast<int>(slots.size());
    slots.push_back(slot);
    input.places.push_back({place.x, place.y});
    return index;
  };
  for (const std::size_t q : taken) {
    const QuestView& quest = overview.quests[q];
    int pick_up = -1;
    for (const PlaceToGo& place : places_to_go(quest)) {
      // Read before pick_up is overwritten below: a delivery names the task just pushed, its
      // pick-up. If a Return quest is task 0, the next Get quest's pick-up is task 1 with after
      // -1, and its delivery is task 2 with after 1.
      const int after = place.role == TaskRole::kDeliver ? pick_up : -1;
      pick_up = static_cast<int>(input.tasks.size());
      input.tasks.push_back({place_index(place.slot), after, deadline_key(quest)});
      // Kept parallel to input.tasks, so a task number from the planner finds its quest and role
      // here.
      tasks.push_back({q, place.role});
    }
  }

  const geo::Route planned = geo::plan_route(input);
  for (const geo::RouteStop& planned_stop : planned.stops) {
    RouteStop stop;
    stop.place = slots[static_cast<std::size_t>(planned_stop.place)];
    for (const int t : planned_stop.tasks) {
      const StopTask& task = tasks[static_cast<std::size_t>(t)];
      stop.tasks.push_back(task);
      const int index = overview.quests[task.quest].index;
      if (stop.quests.empty() || stop.quests.back() != index) stop.quests.push_back(index);
    }
    stop.distance = shown_distance(planned_stop.leg);
    if (planned_stop.again) {
      stop.again =
          again_text(overview, tasks[static_cast<std::size_t>(planned_stop.waits_for)].quest);
    }
    // Adds the rounded legs, so the total matches the legs shown: two legs of 10.4 give 10 + 10 =
    // 20, not 21.
    route.distance += stop.distance;
    route.stops.push_back(std::move(stop));
  }
  return route;
}

}  // namespace ridedov::report
