// What changed between two saves of one game: the quests that are new, the ones that are gone,
// and the ones still open whose deadline or delivery changed. Built on the quest views alone,
// so every view (the JSON, the map page, the page, a watch) tells the same story.
#ifndef RIDEDOV_REPORT_QUEST_CHANGES_H_
#define RIDEDOV_REPORT_QUEST_CHANGES_H_

#include <cstddef>
#include <vector>

#include "report/quest_view.h"

namespace ridedov::report {

/// A quest open in both saves whose deadline or delivery differs.
struct ChangedQuest {
  std::size_t before = 0;  ///< its position among the earlier save's quests
  std::size_t after = 0;   ///< its position among the later save's quests
  bool deadline = false;   ///< the time limit or the deadline date changed
  bool delivery = false;   ///< a Get quest's delivery place changed
};

struct QuestChanges {
  std::vector<std::size_t> added;     ///< positions among the later save's quests, queue order
  std::vector<std::size_t> gone;      ///< positions among the earlier save's quests, queue order
  std::vector<ChangedQuest> changed;  ///< in the later save's queue order
  bool empty() const { return added.empty() && gone.empty() && changed.empty(); }
};

/// Another save of the game and what changed since it.
struct SaveComparison {
  SaveOverview earlier;
  QuestChanges changes;
};

/// True when both views are the same quest: their quest_key is equal.
bool same_quest(const QuestView& a, const QuestView& b);

/// Compares the quests of an earlier and a later save (each in queue order). Quests that are the
/// same quest pair up; several of one key pair in queue order, the first with the first.
QuestChanges compare_quests(const std::vector<QuestView>& before,
                            const std::vector<QuestView>& after);

/// Sets later.comparison to what changed from `earlier` to `later`.
void compare_saves(SaveOverview earlier, SaveOverview* later);

}  // namespace ridedov::report

#endif  // RIDEDOV_REPORT_QUEST_CHANGES_H_
