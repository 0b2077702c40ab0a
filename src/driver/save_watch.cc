#include "driver/save_watch.h"

#include <vector>

#include "data/save_file.h"
#include "driver/save_choice.h"
#include "platform/save_names.h"

namespace ridedov::driver {

namespace {

// The plain file `wanted` names in `folder`, found as a run finds it.
FileLook look_at_file(platform::Host& host, const platform::RelativePath& folder,
                      const std::string& wanted) {
  FileLook look;
  std::vector<platform::FolderEntry> entries;
  if (!host.list_folder(folder, &entries)) return look;
  std::vector<std::string> names;
  names.reserve(entries.size());
  for (const platform::FolderEntry& entry : entries) names.push_back(entry.name);
  const int found = platform::pick_entry(names, wanted);
  if (found < 0) return look;
  const platform::FolderEntry& entry = entries[static_cast<std::size_t>(found)];
  look.name = entry.name;
  look.present = entry.plain_file;
  look.size = entry.size;
  look.modified = entry.modified;
  return look;
}

}  // namespace

GameLook look_at_game(platform::Host& host, bool newest, const std::string& number) {
  GameLook look;
  look.choice = choose_save(host, newest ? "" : number);
  look.save = look_at_file(host, {std::string(platform::kSavesFolder)}, look.choice.file_name);
  look.items = look_at_file(host, {}, data::kItemListName);
  return look;
}

bool SaveWatch::due(const GameLook& now) {
  const bool still = has_previous_ && now == previous_;
  previous_ = now;
  has_previous_ = true;
  return still && (!has_read_ || now != last_read_);
}

}  // namespace ridedov::driver
