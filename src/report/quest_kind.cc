/*
 * Maps each quest kind to two fixed words, one lower-case and one capitalised.
 */
#include "report/quest_kind.h"

namespace ridedov::report {

const char* quest_kind_name(QuestKind kind) {
  switch (kind) {
    case QuestKind::kGet:
      return "get";
    case QuestKind::kReturn:
      return "return";
    case QuestKind::kRaubritter:
      break;
  }
  // Any value not returned above ends here, so append_quest_key's strlen never gets null.
  return "raubritter";
}

const char* quest_kind_title(QuestKind kind) {
  switch (kind) {
    case QuestKind::kGet:
      return "Get";
    case QuestKind::kReturn:
      return "Return";
    case QuestKind::kRaubritter:
      break;
  }
  return "Raubritter";
}

}  // namespace ridedov::report
