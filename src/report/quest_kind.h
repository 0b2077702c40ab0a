// The three kinds of quest and the words every view names them by: the name scripts, styles
// and the JSON key on, and the title a reader sees.
#ifndef RIDEDOV_REPORT_QUEST_KIND_H_
#define RIDEDOV_REPORT_QUEST_KIND_H_

namespace ridedov::report {

enum class QuestKind {
  kGet,         ///< fetch the item from the destination, deliver it to the giver
  kReturn,      ///< take the item back to the giver at the destination
  kRaubritter,  ///< no item: hunt the robber knight at the destination
};

/// Every kind, in the order the views list them.
inline constexpr QuestKind kQuestKinds[] = {QuestKind::kGet, QuestKind::kReturn,
                                            QuestKind::kRaubritter};

/// "get", "return" or "raubritter": the kind in data, classes and attributes.
const char* quest_kind_name(QuestKind kind);

/// "Get", "Return" or "Raubritter": the kind as a heading, button or cell shows it.
const char* quest_kind_title(QuestKind kind);

}  // namespace ridedov::report

#endif  // RIDEDOV_REPORT_QUEST_KIND_H_
