#include "driver/load_overview.h"

#include <memory>
#include <vector>

#include "data/records.h"
#include "driver/save_choice.h"
#include "geo/landmark.h"
#include "platform/desktop.h"
#include "platform/save_names.h"
#include "platform/save_search.h"

namespace ridedov::driver {

namespace {

std::string saves_folder() { return std::string(platform::kSavesFolder); }

// The entry among a folder's that `wanted` names, by the host's rule; null when there is none.
const platform::FolderEntry* find_entry(const std::vector<platform::FolderEntry>& entries,
                                        const std::string& wanted) {
  std::vector<std::string> names;
  for (const platform::FolderEntry& entry : entries) names.push_back(entry.name);
  const int index = platform::pick_entry(names, wanted);
  return index < 0 ? nullptr : &entries[static_cast<std::size_t>(index)];
}

// The name that `wanted` finds in the folder at `path`, as the folder holds it; else `wanted`.
std::string name_in_folder(platform::Host& host, const platform::RelativePath& path,
                           const std::string& wanted) {
  std::vector<platform::FolderEntry> entries;
  if (!host.list_folder(path, &entries)) return wanted;
  const platform::FolderEntry* entry = find_entry(entries, wanted);
  return entry == nullptr ? wanted : entry->name;
}

// The loader's failure, whose message names no file (": reason"), told in a player's words.
std::string message_in_folder(platform::Host& host, const SaveChoice& choice, bool searched,
                              const std::string& folder, const std::string& message) {
  const std::string items = data::kItemListName;
  if (message.compare(0, items.size() + 2, items + ": ") == 0) {
    return platform::path_in(folder, name_in_folder(host, {}, items)) +
           message.substr(items.size());
  }
  const std::string no_saves_folder =
      "no SAVES folder in " + folder + " (is it the game's folder? see -C)\n";
  // A SAVES that is a file, or missing, is no SAVES folder; one that cannot be read is.
  std::vector<platform::FolderEntry> top;
  const platform::FolderEntry* saves_entry = nullptr;
  std::vector<platform::FolderEntry> saves;
  const bool saves_listed = host.list_folder({saves_folder()}, &saves);
  if (host.list_folder({}, &top)) {
    saves_entry = find_entry(top, saves_folder());
    if (saves_entry == nullptr || (saves_entry->plain_file && !saves_listed)) {
      return no_saves_folder;
    }
  } else if (!saves_listed) {
    return no_saves_folder;
  }
  const std::string saves_path =
      platform::path_in(folder, saves_entry == nullptr ? saves_folder() : saves_entry->name);
  if (searched && saves_listed) {
    bool any = false;
    for (const platform::FolderEntry& entry : saves) {
      any = any || (entry.plain_file && platform::is_save_file_name(entry.name));
    }
    if (!any) return "no saved game in " + saves_path + "\n";
  }
  const platform::FolderEntry* file = saves_listed ? find_entry(saves, choice.file_name) : nullptr;
  return platform::path_in(saves_path, file == nullptr ? choice.file_name : file->name) + message;
}

}  // namespace

bool load_save(platform::Host& host, const SaveChoice& choice, const LoadWords& words,
               data::LoadedSave* save, std::string* message) {
  const platform::RelativePath path = {saves_folder(), choice.file_name};
  if (!words.in_game_folder) {
    return data::load_save(host, path, shown_save_path(choice.number), save, message);
  }
  // The loader names the save by what it is given, here nothing: its message is then ": reason".
  if (data::load_save(host, path, "", save, message)) return true;
  *message = message_in_folder(host, choice, words.searched, words.folder, *message);
  return false;
}

bool load_overview(platform::Host& host, const SaveChoice& choice, const LoadWords& words,
                   report::SaveOverview* overview, std::string* message) {
  // The location table alone is 24 KB: keep the save off the stack.
  auto save = std::make_unique<data::LoadedSave>();
  if (!load_save(host, choice, words, save.get(), message)) return false;
  data::RecordReaders readers(*save);
  geo::NearestLandmarks nearest(save->locations);
  *overview = report::overview_of(*save, choice.number, readers, nearest);
  save->close_files();
  return true;
}

}  // namespace ridedov::driver
