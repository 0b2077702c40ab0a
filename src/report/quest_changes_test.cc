/*
 * Checks which quests of two saves count as the same and which differences are reported for them.
 * Small Q records hold just the fields that matter; view_of and views turn them into quest views,
 * and describe writes the outcome as a short string, so a case is one line of a table. The second
 * test looks at quest_key directly: what it is made of, what leaves it alone and what alters it.
 */
#include "report/quest_changes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "report/quest_key.h"

namespace ridedov::report {
namespace {

// A quest made of the fields the comparison looks at.
struct Q {
  QuestKind kind = QuestKind::kReturn;
  int giver = 5;
  int item = 2;
  int destination = 100;
  int start_year = 1420;
  int deadline_year = 1421;  // 1499 and later: no limit
  int deadline_day = 3;
  int delivery = -1;  // a Get quest's delivery slot, -1 for none
};

// The index is the quest's place in its list, as views passes it; the key and the comparison are
// expected not to depend on it.
QuestView view_of(const Q& q, int index) {
  QuestView v;
  v.index = index;
  v.kind = q.kind;
  v.giver = q.giver;
  v.item_number = q.item;
  v.destination.slot = q.destination;
  // Day, month counted from 0, year: this start is the "1420 3 4" at the end of the expected key.
  v.start = {4, 2, q.start_year};
  v.deadline = {q.deadline_day, 6, q.deadline_year};
  v.no_limit = q.deadline_year >= 1499;
  v.has_delivery = q.delivery >= 0;
  // Set to -1 even when there is no delivery; has_delivery is then false, which keeps the slot
  // from being compared.
  v.delivery.slot = q.delivery;
  return v;
}

std::vector<QuestView> views(const std::vector<Q>& quests) {
  std::vector<QuestView> out;
  for (std::size_t i = 0; i < quests.size(); ++i) out.push_back(view_of(quests[i], int(i)));
  return out;
}

// The changes written out: "+j" added, "-i" gone, "i>j:dl" changed (d deadline, l delivery).
std::string describe(const QuestChanges& c) {
  // Added come first, then gone, then changed, whatever their positions, and each entry ends in a
  // blank, so the expected strings do too.
  std::string s;
  for (std::size_t j : c.added) s += "+" + std::to_string(j) + " ";
  for (std::size_t i : c.gone) s += "-" + std::to_string(i) + " ";
  for (const ChangedQuest& m : c.changed) {
    s += std::to_string(m.before) + ">" + std::to_string(m.after) + ":" + (m.deadline ? "d" : "") +
         (m.delivery ? "l" : "") + " ";
  }
  return s;
}

TEST(QuestChanges, TwoSavesCompared) {
  const Q a;
  Q later = a;
  later.deadline_day = 9;
  Q other_start = a;
  other_start.start_year = 1419;
  Q get;
  get.kind = QuestKind::kGet;
  // The year 1499 makes this quest one without a limit, so the copy below with another stored day
  // must show no change.
  get.deadline_year = 1499;
  get.delivery = 7;
  Q get_elsewhere = get;
  get_elsewhere.delivery = 8;
  Q get_other_stored_deadline = get;
  get_other_stored_deadline.deadline_day = 20;
  Q no_limit = a;
  no_limit.deadline_year = 1500;
  Q hunt;
  hunt.kind = QuestKind::kRaubritter;
  hunt.item = 0;
  Q hunt_other_giver = hunt;
  hunt_other_giver.giver = 0;

  // In the case of the repeated key, {a, a, hunt} against {hunt, later}, hunt pairs with hunt
  // unchanged and prints nothing. The later quest then takes the first a, giving "0>1:d", and the
  // second a is left over as "-1".
  struct Case {
    const char* what;
    std::vector<Q> before, after;
    const char* expected;
  } cases[] = {
      {"both empty", {}, {}, ""},
      {"the first save after an empty one", {}, {a, hunt}, "+0 +1 "},
      {"every quest done", {a, hunt}, {}, "-0 -1 "},
      {"nothing changed, queue moved", {a, hunt}, {hunt, a}, ""},
      {"a deadline moved", {a}, {later}, "0>0:d "},
      {"a delivery moved", {get}, {get_elsewhere}, "0>0:l "},
      {"no limit either way: the stored deadline does not count",
       {get},
       {get_other_stored_deadline},
       ""},
      {"a limit lifted", {a}, {no_limit}, "0>0:d "},
      {"another start date is another quest", {a}, {other_start}, "+0 -0 "},
      {"another giver is another quest", {hunt}, {hunt_other_giver}, "+0 -0 "},
      {"a repeated key pairs in queue order", {a, a, hunt}, {hunt, later}, "-1 0>1:d "},
      {"a repeated key, one more of it", {a}, {later, a}, "+1 0>0:d "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.expected, describe(compare_quests(views(c.before), views(c.after))));
  }
}

TEST(QuestKey, NamesWhatStaysWhileTheQuestIsOpen) {
  Q get;
  get.kind = QuestKind::kGet;
  get.delivery = 7;
  // In order: kind, giver 5, item 2, destination 100, then the start's year, month and day.
  EXPECT_EQ("get 5 2 100 1420 3 4", quest_key(view_of(get, 0))) << "the month counted from 1";

  // The deadline, the delivery and the queue position leave the key as it is.
  Q moved = get;
  moved.deadline_day = 20;
  moved.deadline_year = 1499;
  moved.delivery = 8;
  // The positions 0 and 9 differ on purpose, to show that the index is not in the key.
  EXPECT_EQ(quest_key(view_of(get, 0)), quest_key(view_of(moved, 9)));

  // Every field of the identity makes another key, digits that could run together included.
  std::vector<QuestView> others(7, view_of(get, 0));
  // others[0] stays as it was, and each of the other six differs from it in a single field.
  others[1].kind = QuestKind::kReturn;
  others[2].giver = 52;
  others[3].item_number = 0;
  others[4].destination.slot = -100;
  others[5].start.month = 1;
  others[6].start.day = 14;
  std::set<std::string> keys;
  for (const QuestView& v : others) keys.insert(quest_key(v));
  // The set drops repeated keys, so it holds seven only if all seven differ from one another, not
  // just from the first.
  EXPECT_EQ(others.size(), keys.size());
  for (std::size_t i = 1; i < others.size(); ++i) {
    EXPECT_FALSE(same_quest(others[0], others[i])) << i;
  }
}

}  // namespace
}  // namespace ridedov::report
