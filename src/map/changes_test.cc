#include <gtest/gtest.h>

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

TEST(Changes, JsonNamesTheOtherSaveAndWhatChanged) {
  ItemListBuilder items;
  items.item(1, "Copper Ewer").item(2, "Salt Barrel");
  // Earlier: a Get quest, a Return quest and a hunt.
  SaveBuilder earlier = map_world();
  earlier.event(0).giver(7).item(1).destination(100).delivery_place(2);
  earlier.event(0).start_date(1, 0, 1420).deadline(0, 0, 1499);
  earlier.event(1).giver(10).item(2).destination(1).start_date(1, 0, 1420).deadline(12, 4, 1422);
  earlier.event(2).giver(6).item(0).destination(2).start_date(1, 0, 1420).deadline(13, 4, 1421);
  // Later: the hunt is done, the Get quest delivers elsewhere, the Return quest stays as it was
  // and a new hunt came after it.
  SaveBuilder later = map_world();
  later.event(0).giver(10).item(2).destination(1).start_date(1, 0, 1420).deadline(12, 4, 1422);
  later.event(1).giver(7).item(1).destination(100).delivery_place(1);
  later.event(1).start_date(1, 0, 1420).deadline(0, 0, 1499);
  later.event(2).giver(0).item(0).destination(100).start_date(2, 1, 1421).deadline(3, 5, 1422);

  report::SaveOverview now = fixture::overview_from(later, items, "3");
  report::compare_saves(fixture::overview_from(earlier, items, "2"), &now);
  const JsonValue doc = map_json_of(now);

  const JsonValue& changes = doc["changes"];
  EXPECT_EQ("2", changes["compared_with"]["number"].text);
  EXPECT_EQ("RXSAVE2.SAV", changes["compared_with"]["file"].text);
  ASSERT_EQ(1u, changes["new"].items.size());
  EXPECT_EQ(2, changes["new"][0].number);
  ASSERT_EQ(1u, changes["gone"].items.size());
  EXPECT_EQ(2, changes["gone"][0]["index"].number);
  EXPECT_EQ("raubritter", changes["gone"][0]["kind"].text);
  EXPECT_EQ("Raubritter Quest (Meddici) - go to - Tarnby by 1421/05/13 ",
            changes["gone"][0]["entry"].text);
  ASSERT_EQ(1u, changes["changed"].items.size());
  EXPECT_EQ(1, changes["changed"][0]["index"].number);
  EXPECT_EQ(0, changes["changed"][0]["compared_index"].number);
  EXPECT_FALSE(changes["changed"][0]["deadline_changed"].boolean);
  EXPECT_TRUE(changes["changed"][0]["delivery_changed"].boolean);
  // The rest of the document is this save's own.
  EXPECT_EQ("3", doc["save"]["number"].text);
  EXPECT_EQ(3u, doc["quests"].items.size());
}

TEST(Changes, JsonHasNoChangesMemberWithoutAComparison) {
  ItemListBuilder items;
  const JsonValue doc = map_json_of(fixture::overview_from(map_world(), items));
  EXPECT_EQ(0u, doc.members.count("changes"));
}

TEST(Changes, AgainstAnEmptySaveEveryQuestIsNew) {
  ItemListBuilder items;
  items.item(2, "Salt Barrel");
  SaveBuilder later = map_world();
  later.event(0).giver(10).item(2).destination(1).start_date(1, 0, 1420).deadline(12, 4, 1422);
  later.event(1).giver(-1).item(2).destination(1);  // no quest: never new
  later.event(2).giver(0).item(0).destination(2).start_date(1, 0, 1420).deadline(3, 5, 1422);
  report::SaveOverview now = fixture::overview_from(later, items, "1");
  report::compare_saves(fixture::overview_from(SaveBuilder(), items, "0"), &now);
  const JsonValue doc = map_json_of(now);
  const JsonValue& changes = doc["changes"];
  ASSERT_EQ(2u, changes["new"].items.size());
  EXPECT_EQ(0, changes["new"][0].number);
  EXPECT_EQ(2, changes["new"][1].number);
  EXPECT_TRUE(changes["gone"].items.empty());
  EXPECT_TRUE(changes["changed"].items.empty());
}

}  // namespace
}  // namespace ridedov::map
