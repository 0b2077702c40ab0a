// The members of the JSON that carry the core's judgements, so no reader derives them again:
// the save's date, each quest's urgency and key, and the names the views show.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "report/quest_changes.h"
#include "support/json_value.h"
#include "support/map_json.h"
#include "support/overview.h"

namespace ridedov::map {
namespace {

using fixture::ItemListBuilder;
using fixture::JsonValue;
using fixture::map_json_of;
using fixture::map_world;
using fixture::SaveBuilder;

TEST(Json, SaveDateAndEachQuestsUrgency) {
  SaveBuilder save = map_world();
  // Deadlines as stored (month from 0), each at an edge of a step.
  const struct {
    int day, month, year;
    const char* urgency;
    long days_left;
  } kDeadlines[] = {
      {11, 4, 1421, "overdue", -1}, {12, 4, 1421, "week", 0},   {19, 4, 1421, "week", 7},
      {20, 4, 1421, "month", 8},    {11, 5, 1421, "month", 30}, {12, 5, 1421, "later", 31},
      {29, 1, 1422, "none", 0},  // no leap day in 1422: the days left are unknown
      {0, 0, 1499, "none", 0},   // no time limit
  };
  int i = 0;
  for (const auto& d : kDeadlines) {
    save.event(i).giver(0).item(0).destination(2).start_date(1, 0, 1420 - i);
    save.event(i++).deadline(d.day, d.month, d.year);
  }
  const JsonValue doc = map_json_of(fixture::overview_from(save, ItemListBuilder()));
  const JsonValue& date = doc["save"]["date"];
  EXPECT_EQ(1421, date["year"].number);
  EXPECT_EQ(5, date["month"].number) << "as the header line shows it";
  EXPECT_EQ(12, date["day"].number);
  ASSERT_EQ(std::size(kDeadlines), doc["quests"].items.size());
  for (std::size_t q = 0; q < std::size(kDeadlines); ++q) {
    SCOPED_TRACE(kDeadlines[q].urgency + std::string(" ") + std::to_string(q));
    const JsonValue& quest = doc["quests"][q];
    EXPECT_EQ(kDeadlines[q].urgency, quest["urgency"].text);
    if (!quest["days_left"].is_null()) {
      EXPECT_EQ(kDeadlines[q].days_left, quest["days_left"].number);
    }
  }
  EXPECT_EQ("unknown", doc["quests"][6]["time_left"].text);

  // The kinds' names and titles, in the order the views list them.
  const JsonValue& kinds = doc["kinds"];
  ASSERT_EQ(3u, kinds.items.size());
  const char* kKinds[][2] = {{"get", "Get"}, {"return", "Return"}, {"raubritter", "Raubritter"}};
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(kKinds[k][0], kinds[k]["kind"].text);
    EXPECT_EQ(kKinds[k][1], kinds[k]["title"].text);
  }
}

TEST(Json, ShownNamesWholeAndForNamelessSlots) {
  SaveBuilder save = map_world();
  // Near the long-named landmark; near the nameless one, from a nameless place.
  save.event(0).giver(7).item(1).destination(100).delivery_place(3).origin(0);
  save.event(0).start_date(1, 0, 1420).deadline(0, 0, 1499);
  save.event(1).giver(5).item(1).destination(101).origin(450);
  save.event(1).start_date(1, 0, 1420).deadline(0, 0, 1499);
  ItemListBuilder items;
  items.item(1, "Copper Ewer");
  const JsonValue doc = map_json_of(fixture::overview_from(save, items));
  const JsonValue& get = doc["quests"][0];
  EXPECT_EQ("Skelderwic", get["nearest_landmark"]["name"].text) << "the listing's field";
  EXPECT_EQ("Skelderwick Bay", get["nearest_landmark"]["shown_name"].text);
  EXPECT_EQ("Old Quarry", get["destination"]["shown_name"].text);
  EXPECT_EQ("", get["delivery"]["name"].text);
  EXPECT_EQ("place 3", get["delivery"]["shown_name"].text);
  const JsonValue& ret = doc["quests"][1];
  EXPECT_EQ("place 101", ret["destination"]["shown_name"].text);
  EXPECT_EQ(3, ret["nearest_landmark"]["slot"].number);
  EXPECT_EQ("place 3", ret["nearest_landmark"]["shown_name"].text);
  EXPECT_EQ("place 450", ret["origin"]["shown_name"].text);
  for (const JsonValue& place : doc["places"].items) {
    SCOPED_TRACE(place["slot"].number);
    const std::string want = place["name"].text.empty()
                                 ? "place " + std::to_string(static_cast<int>(place["slot"].number))
                                 : place["name"].text;
    EXPECT_EQ(want, place["shown_name"].text);
  }
}

TEST(Json, KeysPairQuestsAsTheComparisonDoes) {
  ItemListBuilder items;
  items.item(1, "Copper Ewer");
  SaveBuilder earlier = map_world();
  earlier.event(0).giver(7).item(1).destination(100).delivery_place(2).origin(0);
  earlier.event(0).start_date(2, 4, 1420).deadline(0, 0, 1499);
  earlier.event(1).giver(0).item(0).destination(2).start_date(1, 0, 1420).deadline(1, 0, 1422);
  SaveBuilder later = map_world();
  // The Get quest moved in the queue and to another delivery place; the hunt is gone.
  later.event(0).giver(5).item(1).destination(0).start_date(1, 0, 1421).deadline(1, 0, 1422);
  later.event(1).giver(7).item(1).destination(100).delivery_place(1).origin(0);
  later.event(1).start_date(2, 4, 1420).deadline(0, 0, 1499);
  report::SaveOverview overview = fixture::overview_from(later, items);
  report::compare_saves(fixture::overview_from(earlier, items, "3"), &overview);
  const JsonValue doc = map_json_of(overview);

  EXPECT_EQ("get 7 1 100 1420 5 2", doc["quests"][1]["key"].text);
  EXPECT_EQ("return 5 1 0 1421 1 1", doc["quests"][0]["key"].text);
  ASSERT_EQ(1u, doc["changes"]["changed"].items.size());
  EXPECT_EQ(1, doc["changes"]["changed"][0]["index"].number);
  ASSERT_EQ(1u, doc["changes"]["gone"].items.size());
  EXPECT_EQ("raubritter 0 0 2 1420 1 1", doc["changes"]["gone"][0]["key"].text);
  EXPECT_EQ("later", doc["changes"]["gone"][0]["urgency"].text) << "by the earlier save's date";
}

// A place's object is written once for its slot and used again: only for a place of the same
// name, point and table flag, so that each quest still shows its own.
TEST(Json, EachQuestShowsItsOwnPlacesWhereverTheyRepeat) {
  SaveBuilder save = map_world();
  for (int i = 0; i < 4; ++i) save.event(i).giver(1).item(0).destination(100).deadline(1, 1, 1430);
  report::SaveOverview overview = fixture::overview_from(save, ItemListBuilder());
  ASSERT_EQ(4u, overview.quests.size());
  overview.quests[1].destination.name = {'O', 't', 'h', 'e', 'r'};
  overview.quests[2].destination.x += 7;
  overview.quests[3].landmark_full_name = {'E', 'l', 's', 'e'};
  const JsonValue doc = map_json_of(overview);
  const JsonValue& quests = doc["quests"];
  const std::string first = quests[0]["destination"]["name"].text;
  EXPECT_EQ("Other", quests[1]["destination"]["name"].text);
  EXPECT_EQ(first, quests[2]["destination"]["name"].text);
  EXPECT_EQ(quests[0]["destination"]["x"].number + 7, quests[2]["destination"]["x"].number);
  EXPECT_EQ(first, quests[3]["destination"]["name"].text);
  EXPECT_EQ("Else", quests[3]["nearest_landmark"]["shown_name"].text);
  EXPECT_EQ(quests[0]["nearest_landmark"]["shown_name"].text,
            quests[2]["nearest_landmark"]["shown_name"].text);
}

}  // namespace
}  // namespace ridedov::map
