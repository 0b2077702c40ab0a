// A quest's identity across saves of one game: what stays the same while the quest is open,
// whatever its deadline or delivery do. Comparing saves pairs quests by it, and the JSON
// carries it so that no reader builds it again.
#ifndef RIDEDOV_REPORT_QUEST_KEY_H_
#define RIDEDOV_REPORT_QUEST_KEY_H_

#include <string>

#include "report/quest_view.h"

namespace ridedov::report {

/// The kind's name, the giver, the item's number, the destination's slot and the start date
/// (year, month from 1, day), as decimal numbers, separated by single spaces:
/// "get 7 1 100 1420 1 1". Two quests are the same quest exactly when their keys are equal.
std::string quest_key(const QuestView& quest);
/// The same key appended to *out: letters, digits, '-' and spaces only.
void append_quest_key(const QuestView& quest, std::string* out);

}  // namespace ridedov::report

#endif  // RIDEDOV_REPORT_QUEST_KEY_H_
