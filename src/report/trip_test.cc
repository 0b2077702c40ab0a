#include "report/trip.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "report/route_text.h"

namespace ridedov::report {
namespace {

MapPlace place(int slot, int x, int y, const char* name) {
  MapPlace p;
  p.slot = slot;
  p.x = x;
  p.y = y;
  std::strncpy(p.name.data(), name, p.name.size() - 1);
  return p;
}

PlaceRef ref(int slot) {
  PlaceRef r;
  r.slot = slot;
  r.in_table = slot >= 0 && slot < 420;
  return r;
}

// A quest with what a trip looks at: its kind, places, deadline (day, month from 0, year;
// year 1499 for no limit), item and giver.
QuestView quest(int index, QuestKind kind, int destination, int delivery, StoredDate deadline,
                const char* item, int giver) {
  QuestView q;
  q.index = index;
  q.kind = kind;
  q.destination = ref(destination);
  q.has_delivery = kind == QuestKind::kGet;
  if (q.has_delivery) q.delivery = ref(delivery);
  q.deadline = deadline;
  q.no_limit = deadline.year >= 1499;
  std::strncpy(q.item.data(), item, q.item.size() - 1);
  q.giver = giver;
  q.giver_name = giver_name(giver);
  return q;
}

// Mühwald at the origin, Saltreach 50 away, Quellmoor 50 beyond it; slot 102 not loaded. The
// save's date is 12 May 1421.
SaveOverview three_places() {
  SaveOverview o;
  o.header.header_values[0] = 12;
  o.header.header_values[1] = 5;
  o.header.header_values[2] = 1421;
  o.places = {place(3, 0, 0, "M\x81hwald"), place(100, 30, 40, "Saltreach"),
              place(101, 60, 80, "Quellmoor")};
  const StoredDate later{1, 8, 1421};
  o.quests = {
      quest(5, QuestKind::kReturn, 100, 0, later, "Tin of clove oil", 2),
      quest(7, QuestKind::kGet, 101, 3, {1, 0, 1499}, "Silver comb", 4),
      quest(9, QuestKind::kRaubritter, 101, 0, {1, 0, 1421}, "", 1),  // overdue
      quest(11, QuestKind::kReturn, 102, 0, later, "Lost lute", 3),   // not on the map
  };
  return o;
}

TEST(PlacesToGo, EachKindsPlacesInOrder) {
  const StoredDate d{1, 0, 1421};
  struct Case {
    QuestView quest;
    std::vector<std::pair<int, TaskRole>> places;
  };
  const Case kCases[] = {
      {quest(0, QuestKind::kGet, 10, 20, d, "x", 0),
       {{10, TaskRole::kPickUp}, {20, TaskRole::kDeliver}}},
      {quest(0, QuestKind::kGet, 10, 10, d, "x", 0), {{10, TaskRole::kGetHere}}},
      {quest(0, QuestKind::kReturn, 30, 0, d, "x", 0), {{30, TaskRole::kReturn}}},
      {quest(0, QuestKind::kRaubritter, 40, 0, d, "", 0), {{40, TaskRole::kHunt}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(quest_kind_name(c.quest.kind));
    std::vector<std::pair<int, TaskRole>> got;
    for (const PlaceToGo& p : places_to_go(c.quest)) got.push_back({p.slot, p.role});
    EXPECT_EQ(c.places, got);
  }
}

std::vector<std::vector<int>> stop_quests(const Route& route) {
  std::vector<std::vector<int>> out;
  for (const RouteStop& stop : route.stops) out.push_back(stop.quests);
  return out;
}

// A trip from Mühwald through the quests a filter shows.
TripChoice shown(std::vector<std::size_t> quests, bool with_overdue) {
  TripChoice choice;
  choice.from = 3;
  choice.chosen = std::move(quests);
  choice.with_overdue = with_overdue;
  choice.chosen_are_shown = true;
  return choice;
}

TEST(PlanTrip, WhichQuestsARouteTakes) {
  const SaveOverview o = three_places();
  struct Case {
    const char* name;
    TripChoice choice;
    std::vector<std::vector<int>> quests;  // of each stop
    std::vector<int> places;
    long distance;
    int overdue_left_out;
  };
  const Case kCases[] = {
      // Out to Quellmoor for the comb and back to Mühwald with it.
      {"every quest but the overdue", {3, {}, false}, {{5}, {7}, {7}}, {100, 101, 3}, 200, 1},
      // Either way round is 200: Quellmoor first, for its deadline passed.
      {"the overdue too", {3, {}, true}, {{7, 9}, {5}, {7}}, {101, 100, 3}, 200, 0},
      {"the chosen, overdue or not", {3, {2}, false}, {{9}}, {101}, 100, 0},
      // From Quellmoor: the comb first, then Saltreach on the way back.
      {"from another place", {101, {0, 1}, false}, {{7}, {5}, {7}}, {101, 100, 3}, 100, 0},
      {"from a place not loaded", {102, {}, false}, {}, {}, 0, 0},
      // The quests a filter shows: the overdue hunt among them is left out, not taken.
      {"the shown, less the overdue", shown({0, 2}, false), {{5}}, {100}, 50, 1},
      {"the shown, overdue too", shown({2}, true), {{9}}, {101}, 100, 0},
      {"none shown", shown({}, false), {}, {}, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Route route = plan_trip(o, c.choice);
    EXPECT_EQ(c.choice.from, route.from);
    EXPECT_EQ(c.quests, stop_quests(route));
    std::vector<int> places;
    for (const RouteStop& stop : route.stops) places.push_back(stop.place);
    EXPECT_EQ(c.places, places);
    EXPECT_EQ(c.distance, route.distance);
    EXPECT_EQ(c.overdue_left_out, route.overdue_left_out);
  }
}

TEST(PlanTrip, RouteInWords) {
  const std::string oil_giver = giver_name(2).c_str();
  const std::string comb_giver = giver_name(4).c_str();
  const std::vector<std::string> want = {
      "Route from Mühwald: 3 stops, 2 quests",
      "1. Saltreach — return Tin of clove oil to " + oil_giver + "; 50 away",
      "2. Quellmoor — get Silver comb for " + comb_giver + "; 50 away",
      "3. Mühwald — deliver Silver comb to " + comb_giver + "; 100 away",
      "Total: 200, in straight lines on the map (the save holds no roads)",
      "Left out: 1 overdue quest, 1 quest not on the map",
  };
  const SaveOverview o = three_places();
  EXPECT_EQ(want, route_lines(o, plan_trip(o, {3, {}, false})));
  EXPECT_EQ((std::vector<std::string>{"No quest to go to from Saltreach.",
                                      "Left out: 1 quest not on the map"}),
            route_lines(o, plan_trip(o, {100, {3}, false})));
}

// Two combs, each to be delivered where the other is picked up: one place is seen twice, and
// its second stop says why.
TEST(PlanTrip, APlaceSeenTwiceSaysWhy) {
  SaveOverview o = three_places();
  const StoredDate none{1, 0, 1499};
  o.quests = {quest(20, QuestKind::kGet, 100, 101, none, "Red comb", 0),
              quest(21, QuestKind::kGet, 101, 100, none, "Blue comb", 0)};
  const Route route = plan_trip(o, {3, {}, false});
  EXPECT_EQ((std::vector<std::vector<int>>{{20}, {20, 21}, {21}}), stop_quests(route));
  ASSERT_EQ(3u, route.stops.size());
  EXPECT_EQ("", route.stops[1].again);
  EXPECT_EQ("second visit: Blue comb is picked up at Quellmoor after the first",
            route.stops[2].again);
  EXPECT_EQ(
      "3. Saltreach (second visit: Blue comb is picked up at Quellmoor after the first) — "
      "deliver Blue comb to " +
          std::string(giver_name(0).c_str()) + "; 50 away",
      route_lines(o, route)[3]);
}

}  // namespace
}  // namespace ridedov::report
