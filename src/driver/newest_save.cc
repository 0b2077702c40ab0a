/*
 * Finds the most recently stamped save in one pass over the search, keeping the best so far and
 * cutting its number out of its file name.
 */
#include "driver/newest_save.h"

#include "platform/save_names.h"
#include "platform/save_search.h"

namespace ridedov::driver {

namespace {

constexpr std::size_t kPrefixLength = platform::kSavePrefix.size();

}  // namespace

std::string save_number_of(const std::string& name) {
  std::string number = name.substr(kPrefixLength, 1);
  // The size is checked before the second character is read; "RXSAVE5.SAV" gives "5",
  // "RXSAVE07.SAV" gives "07".
  if (name.size() > kPrefixLength + 1 && name[kPrefixLength + 1] != '.') {
    number += name[kPrefixLength + 1];
  }
  return number;
}

SaveChoice choose_newest_save(platform::Host& host) {
  SaveChoice choice{"0", platform::save_file_name("0")};
  platform::SaveSearch search(host);
  platform::FoundFile found;
  if (!search.find_first(&found)) return choice;
  std::uint16_t best_date = found.date;
  std::uint16_t best_time = found.time;
  choice = {save_number_of(found.name), found.name};
  while (search.find_next(&found)) {
    // Time decides only between equal dates: a later day wins even with an earlier time.
    if (found.date > best_date || (found.date == best_date && found.time > best_time)) {
      best_date = found.date;
      best_time = found.time;
      choice = {save_number_of(found.name), found.name};
    }
  }
  return choice;
}

}  // namespace ridedov::driver
