#include "platform/save_search.h"

#include "platform/entry_names.h"

namespace ridedov::platform {

bool is_save_file_name(const std::string& name) {
  static constexpr char kPrefix[] = "RXSAVE";
  static constexpr char kSuffix[] = ".SAV";
  constexpr std::size_t kPrefixLength = sizeof kPrefix - 1;
  constexpr std::size_t kSuffixLength = sizeof kSuffix - 1;
  // One or two characters between RXSAVE and .SAV: RXSAVE.SAV names no numbered save.
  if (name.size() < kPrefixLength + 1 + kSuffixLength ||
      name.size() > kPrefixLength + 2 + kSuffixLength) {
    return false;
  }
  const std::size_t middle_length = name.size() - kPrefixLength - kSuffixLength;
  if (name.find('.', kPrefixLength) != kPrefixLength + middle_length) return false;
  return equal_ignoring_ascii_case(name.substr(0, kPrefixLength), kPrefix) &&
         equal_ignoring_ascii_case(name.substr(kPrefixLength + middle_length), kSuffix);
}

bool SaveSearch::find_first(FoundFile* found) {
  next_ = 0;
  if (!host_.list_folder({"SAVES"}, &entries_)) {
    entries_.clear();
    return false;
  }
  return find_next(found);
}

bool SaveSearch::find_next(FoundFile* found) {
  while (next_ < entries_.size()) {
    const FolderEntry& entry = entries_[next_++];
    // A name holding a separator could not be opened again from the save number.
    if (entry.plain_file && is_save_file_name(entry.name) && is_entry_name(entry.name)) {
      found->name = entry.name;
      found->date = entry.dos_date;
      found->time = entry.dos_time;
      return true;
    }
  }
  return false;
}

}  // namespace ridedov::platform
