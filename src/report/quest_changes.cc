/*
 * Compares two saves by pairing their quests on quest_key, then looking at deadline and delivery
 * within each pair. Later quests left without a partner are added, earlier ones are gone, and
 * pairs that differ are changed. compare_saves runs this on two overviews and hangs the result,
 * with the earlier save itself, on the later one.
 */
#include "report/quest_changes.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "report/quest_key.h"

namespace ridedov::report {

namespace {

bool same_deadline(const QuestView& a, const QuestView& b) {
  if (a.no_limit != b.no_limit) return false;
  // Without a time limit the stored deadline is no date the player keeps.
  if (a.no_limit) return true;
  return a.deadline.year == b.deadline.year && a.deadline.month == b.deadline.month &&
         a.deadline.day == b.deadline.day;
}

// Slots are compared only when both quests have a delivery; gaining or losing one is a change by
// itself.
bool same_delivery(const QuestView& a, const QuestView& b) {
  if (a.has_delivery != b.has_delivery) return false;
  return !a.has_delivery || a.delivery.slot == b.delivery.slot;
}

}  // namespace

bool same_quest(const QuestView& a, const QuestView& b) { return quest_key(a) == quest_key(b); }

QuestChanges compare_quests(const std::vector<QuestView>& before,
                            const std::vector<QuestView>& after) {
  // The earlier save's quests of each key, in queue order, waiting for a partner.
  std::map<std::string, std::deque<std::size_t>> waiting;
  // Positions go in rising, so taking from the front pairs the first with the first.
  for (std::size_t i = 0; i < before.size(); ++i) waiting[quest_key(before[i])].push_back(i);

  QuestChanges changes;
  std::vector<bool> paired(before.size(), false);
  for (std::size_t j = 0; j < after.size(); ++j) {
    auto found = waiting.find(quest_key(after[j]));
    // A key stays in the map after its last quest is taken, so an empty queue also means no
    // partner is left.
    if (found == waiting.end() || found->second.empty()) {
      changes.added.push_back(j);
      continue;
    }
    const std::size_t i = found->second.front();
    found->second.pop_front();
    paired[i] = true;
    ChangedQuest change;
    change.before = i;
    change.after = j;
    change.deadline = !same_deadline(before[i], after[j]);
    change.delivery = !same_delivery(before[i], after[j]);
    // A pair without differences is left out, so an unchanged quest is in none of the three lists,
    // even if it moved in the queue.
    if (change.deadline || change.delivery) changes.changed.push_back(change);
  }
  // Going by position rather than through the map, which is sorted by key, keeps the gone quests
  // in queue order.
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (!paired[i]) changes.gone.push_back(i);
  }
  return changes;
}

void compare_saves(SaveOverview earlier, SaveOverview* later) {
  auto comparison = std::make_shared<SaveComparison>();
  // Must come before the move below, which takes the quests out of `earlier`.
  comparison->changes = compare_quests(earlier.quests, later->quests);
  comparison->earlier = std::move(earlier);
  later->comparison = std::move(comparison);
}

}  // namespace ridedov::report
