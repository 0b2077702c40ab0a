/*
 * Checks the quest key from both sides: changing a field that belongs to the identity gives one
 * exact new text, and changing the others leaves the key alone. Both tests start from the one
 * quest get_quest() builds.
 */
#include "report/quest_key.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace ridedov::report {
namespace {

QuestView get_quest() {
  QuestView v;
  v.kind = QuestKind::kGet;
  v.giver = 5;
  v.item_number = 2;
  v.destination.slot = 100;
  v.start = {4, 2, 1420};  // stored: 4 March 1420
  // Stored months count from 0, so this is 3 July 1421; the key leaves it out.
  v.deadline = {3, 6, 1421};
  v.has_delivery = true;
  v.delivery.slot = 7;
  return v;
}

TEST(QuestKey, EachFieldOfTheIdentityIsInTheKey) {
  EXPECT_EQ("get 5 2 100 1420 3 4", quest_key(get_quest()));
  struct Case {
    const char* field;
    std::function<void(QuestView&)> change;
    const char* key;
  };
  const Case cases[] = {
      {"kind", [](QuestView& v) { v.kind = QuestKind::kRaubritter; },
       "raubritter 5 2 100 1420 3 4"},
      {"giver", [](QuestView& v) { v.giver = 11; }, "get 11 2 100 1420 3 4"},
      {"item", [](QuestView& v) { v.item_number = 0; }, "get 5 0 100 1420 3 4"},
      {"destination", [](QuestView& v) { v.destination.slot = -3; }, "get 5 2 -3 1420 3 4"},
      {"start year", [](QuestView& v) { v.start.year = 1421; }, "get 5 2 100 1421 3 4"},
      {"start month", [](QuestView& v) { v.start.month = 11; }, "get 5 2 100 1420 12 4"},
      {"start day", [](QuestView& v) { v.start.day = 31; }, "get 5 2 100 1420 3 31"},
  };
  // Each case changes one field of a fresh quest, so a wrong text points at that field alone.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    QuestView v = get_quest();
    c.change(v);
    EXPECT_EQ(c.key, quest_key(v));
    // Text already in the string must survive: the key goes after "x ", not over it.
    std::string appended = "x ";
    append_quest_key(v, &appended);
    EXPECT_EQ(std::string("x ") + c.key, appended);
  }
}

TEST(QuestKey, WhatChangesWhileTheQuestIsOpenIsNot) {
  QuestView v = get_quest();
  v.index = 40;
  v.deadline = {9, 1, 1499};
  v.no_limit = true;
  v.delivery.slot = 8;
  v.has_bearing = true;
  v.bearing = 3;
  EXPECT_EQ(quest_key(get_quest()), quest_key(v));
}

}  // namespace
}  // namespace ridedov::report
