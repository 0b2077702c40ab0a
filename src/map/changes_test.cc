#include <gtest/gtest.h>

#include <string>

#include "map/escape.h"
#include "map/quest_table.h"
#include "map/render.h"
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
  earlier.first_text("Wenna at Brackwater").second_text("before the ford").header(3, 2, 1421, 1);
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
  // Its texts and its date, as its own document gives them, so a reader can show that save.
  const JsonValue other = map_json_of(fixture::overview_from(earlier, items, "2"))["save"];
  for (const char* member : {"first_text", "second_text"}) {
    EXPECT_EQ(other[member].text, changes["compared_with"][member].text) << member;
  }
  EXPECT_EQ("Wenna at Brackwater", changes["compared_with"]["first_text"].text);
  for (const char* part : {"year", "month", "day"}) {
    EXPECT_EQ(other["date"][part].number, changes["compared_with"]["date"][part].number) << part;
  }
  EXPECT_NE(doc["save"]["date"]["month"].number, changes["compared_with"]["date"]["month"].number);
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

// A quest open in both saves whose terms changed: the JSON holds what the other save held of
// the changed terms, and the page's row and the quest's marker say what changed in words.
TEST(Changes, WhatChangedAsTheOtherSaveHeldItAndInWords) {
  struct Term {
    int day, month, year;  // the deadline as stored: the month counted from 0
    int delivery;
  };
  struct Case {
    const char* name;
    Term before, after;
    const char* was;  // the changed entry's "was" member, its members by name
    const char* words;
  };
  // A Get quest never has a time limit (its deadline year is 1499), so only a Return quest's
  // deadline moves, and only a Get quest's delivery.
  const Case kCases[] = {
      {"the deadline moved",
       {3, 2, 1422, 2},
       {12, 2, 1422, 2},
       "deadline=1422/3/3 no_limit=false",
       "due 12 Mar 1422, was 3 Mar 1422"},
      {"a limit came",
       {0, 0, 1500, 2},
       {12, 2, 1422, 2},
       "deadline=1500/1/0 no_limit=true",
       "due 12 Mar 1422, was no time limit"},
      {"the limit went",
       {12, 2, 1422, 2},
       {0, 0, 1500, 2},
       "deadline=1422/3/12 no_limit=false",
       "no time limit, was due 12 Mar 1422"},
      {"the delivery moved",
       {0, 0, 1499, 2},
       {0, 0, 1499, 100},
       "delivery=2 Tarnby",
       "deliver to Old Quarry, was Tarnby"},
  };
  ItemListBuilder items;
  items.item(1, "Copper <Ewer>");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto save_with = [](const Term& t) {
      SaveBuilder save = map_world();
      save.event(0).giver(7).item(1).destination(1).delivery_place(t.delivery);
      save.event(0).start_date(1, 0, 1420).deadline(t.day, t.month, t.year);
      return save;
    };
    report::SaveOverview now = fixture::overview_from(save_with(c.after), items, "3");
    report::compare_saves(fixture::overview_from(save_with(c.before), items, "2"), &now);

    const JsonValue doc = map_json_of(now);
    const JsonValue& changed = doc["changes"]["changed"];
    ASSERT_EQ(1u, changed.items.size());
    const JsonValue& was = changed[0]["was"];
    std::string written;
    for (const auto& [member, value] : was.members) {
      if (!written.empty()) written += ' ';
      written += member + "=";
      if (member == "no_limit") written += value.boolean ? "true" : "false";
      if (member == "deadline") {
        written += std::to_string(static_cast<int>(value["year"].number)) + "/" +
                   std::to_string(static_cast<int>(value["month"].number)) + "/" +
                   std::to_string(static_cast<int>(value["day"].number));
      }
      if (member == "delivery") {
        written +=
            std::to_string(static_cast<int>(value["slot"].number)) + " " + value["shown_name"].text;
      }
    }
    EXPECT_EQ(c.was, written);

    const std::string line = xml_text(table_cells(now, quest_table(now)[0]).entry + "\n" + c.words);
    std::string html;
    render_html(now, &html);
    EXPECT_NE(std::string::npos,
              html.find("<span class=\"badge\">changed</span> " + line + "</td>"))
        << "the row";
    EXPECT_NE(std::string::npos, html.find("<title>" + line + "</title>")) << "the marker";
  }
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
