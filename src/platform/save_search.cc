#include "platform/save_search.h"

#include "platform/entry_names.h"
#include "platform/save_names.h"

namespace ridedov::platform {

bool is_save_file_name(const std::string& name) {
  const std::size_t prefix = kSavePrefix.size();
  const std::size_t suffix = kSaveSuffix.size();
  // One or two characters between RXSAVE and .SAV: RXSAVE.SAV names no numbered save.
  if (name.size() < prefix + 1 + suffix || name.size() > prefix + 2 + suffix) return false;
  const std::size_t middle_length = name.size() - prefix - suffix;
  if (name.find('.', prefix) != prefix + middle_length) return false;
  return equal_ignoring_ascii_case(name.substr(0, prefix), std::string(kSavePrefix)) &&
         equal_ignoring_ascii_case(name.substr(prefix + middle_length), std::string(kSaveSuffix));
}

bool SaveSearch::find_first(FoundFile* found) {
  next_ = 0;
  if (!host_.list_folder({std::string(kSavesFolder)}, &entries_)) {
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
