// A trip through a save's open quests: the places each quest sends the player to, the
// straight-line distance to them from where the player stands, and the shortest route through
// them (the map holds no roads, so the distance is the map's). Every view of a route (the
// command line's text, the JSON, the map's numbered legs) is made from the Route value here.
#ifndef RIDEDOV_REPORT_TRIP_H_
#define RIDEDOV_REPORT_TRIP_H_

#include <cstddef>
#include <string>
#include <vector>

#include "report/quest_view.h"

namespace ridedov::report {

/// What is done for a quest at one of its places.
enum class TaskRole {
  kPickUp,   ///< a Get quest's item is fetched here
  kDeliver,  ///< a Get quest's item is delivered here
  kGetHere,  ///< a Get quest whose item is fetched and delivered at the same place
  kReturn,   ///< a Return quest's item is taken back here
  kHunt,     ///< a Raubritter quest's knight is hunted here
};

struct PlaceToGo {
  int slot = 0;
  TaskRole role = TaskRole::kReturn;
};

/// The places a quest sends the player to, in the order to go: a Get quest's pick-up place
/// (its destination) and then its delivery place, or one stop for both when they are the same
/// slot; the destination of a Return or Raubritter quest.
std::vector<PlaceToGo> places_to_go(const QuestView& quest);

/// The slot's place among overview.places, or null when the save did not load it (or it lies
/// outside the table).
const MapPlace* loaded_place(const SaveOverview& overview, int slot);

/// The straight-line distance between two places' points, in the map's units.
double place_distance(const MapPlace& a, const MapPlace& b);

/// A distance as the player is shown it: rounded to a whole unit, as a route's legs are.
long shown_distance(double distance);

/// Which quests a trip takes.
struct TripChoice {
  int from = 0;  ///< the slot of a loaded place, where the player stands
  /// The quests the player chose, as positions in overview.quests; when empty, every quest
  /// but the overdue ones (unless with_overdue). A chosen quest is taken even when overdue.
  std::vector<std::size_t> chosen;
  bool with_overdue = false;
  /// The chosen quests are those a filter shows, not ticked by the player: the overdue ones
  /// among them are left out unless with_overdue, and none chosen takes none.
  bool chosen_are_shown = false;
};

/// One quest's task at a stop.
struct StopTask {
  std::size_t quest = 0;  ///< the quest's position in overview.quests
  TaskRole role = TaskRole::kReturn;
};

struct RouteStop {
  int place = 0;                ///< the place's slot
  std::vector<StopTask> tasks;  ///< in the quests' queue order
  /// The quests' indexes in the event queue, as the JSON's quests give them: each quest once.
  std::vector<int> quests;
  long distance = 0;  ///< the leg from the stop before (or the start), rounded to a whole unit
  /// For the second visit of a place, why: "second visit: Tin of clove oil is picked up at
  /// Mühwald after the first" (UTF-8); empty for a first visit.
  std::string again;
};

struct Route {
  int from = 0;       ///< the slot the route starts at
  long distance = 0;  ///< the sum of the stops' distances
  std::vector<RouteStop> stops;
  int overdue_left_out = 0;  ///< overdue quests not taken (neither chosen nor with_overdue)
  /// Quests not taken because a place of theirs is not on the map (outside the table, or not
  /// loaded): no distance can be told.
  int off_map_left_out = 0;
};

/// The shortest route from choice.from through the chosen quests: each place one stop with all
/// its quests' tasks there, a Get quest's delivery after its pick-up, a place visited twice only
/// where the deliveries make one visit impossible; among routes of one length the one that
/// comes to the earlier deadlines first. A `from` that is no loaded place gives no stops.
Route plan_trip(const SaveOverview& overview, const TripChoice& choice);

}  // namespace ridedov::report

#endif  // RIDEDOV_REPORT_TRIP_H_
