#include "report/quest_key.h"

#include <charconv>

namespace ridedov::report {

void append_quest_key(const QuestView& quest, std::string* out) {
  *out += quest_kind_name(quest.kind);
  const int numbers[] = {quest.giver,      quest.item_number,     quest.destination.slot,
                         quest.start.year, quest.start.month + 1, quest.start.day};
  for (const int n : numbers) {
    char digits[16];
    digits[0] = ' ';
    const char* end = std::to_chars(digits + 1, digits + sizeof digits, n).ptr;
    out->append(digits, static_cast<std::size_t>(end - digits));
  }
}

std::string quest_key(const QuestView& quest) {
  std::string key;
  append_quest_key(quest, &key);
  return key;
}

}  // namespace ridedov::report
