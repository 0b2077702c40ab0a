#include "report/quest_key.h"

#include <charconv>
#include <cstring>

namespace ridedov::report {

void append_quest_key(const QuestView& quest, std::string* out) {
  // The kind's name is a short word and each number at most 11 characters with its space, so
  // the key is built in one buffer and appended at once.
  char key[96];
  const char* name = quest_kind_name(quest.kind);
  const std::size_t name_length = std::strlen(name);
  std::memcpy(key, name, name_length);
  char* end = key + name_length;
  const int numbers[] = {quest.giver,      quest.item_number,     quest.destination.slot,
                         quest.start.year, quest.start.month + 1, quest.start.day};
  for (const int n : numbers) {
    *end++ = ' ';
    end = std::to_chars(end, key + sizeof key, n).ptr;
  }
  out->append(key, static_cast<std::size_t>(end - key));
}

std::string quest_key(const QuestView& quest) {
  std::string key;
  append_quest_key(quest, &key);
  return key;
}

}  // namespace ridedov::report
