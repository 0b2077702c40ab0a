#include "report/quest_key.h"

#include <charconv>

namespace ridedov::report {

std::string quest_key(const QuestView& quest) {
  std::string key = quest_kind_name(quest.kind);
  const int numbers[] = {quest.giver,      quest.item_number,     quest.destination.slot,
                         quest.start.year, quest.start.month + 1, quest.start.day};
  for (const int n : numbers) {
    char digits[16];
    const char* end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    key += ' ';
    key.append(digits, static_cast<std::size_t>(end - digits));
  }
  return key;
}

}  // namespace ridedov::report
