#include "driver/save_choice.h"

#include <vector>

#include "platform/desktop.h"
#include "platform/save_search.h"

namespace ridedov::driver {

namespace {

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

}  // namespace

SaveChoice named_save(const std::string& number) { return {number, "RXSAVE" + number + ".SAV"}; }

std::string shown_save_path(const std::string& number) {
  return std::string(kShownPathStart) + number + std::string(kShownPathEnd);
}

bool load_chosen_save(platform::Host& host, const SaveChoice& choice, data::LoadedSave* save,
                      std::string* message) {
  return data::load_save(host, {"SAVES", choice.file_name}, shown_save_path(choice.number), save,
                         message);
}

bool load_save_in_folder(platform::Host& host, const SaveChoice& choice, bool searched,
                         const std::string& folder, data::LoadedSave* save, std::string* message) {
  // The loader names the save by what it is given, here nothing: its message is then ": reason".
  if (data::load_save(host, {"SAVES", choice.file_name}, "", save, message)) return true;
  const std::string items = data::kItemListName;
  if (message->compare(0, items.size() + 2, items + ": ") == 0) {
    *message =
        platform::path_in(folder, name_in_folder(host, {}, items)) + message->substr(items.size());
    return false;
  }
  // A SAVES that is a file, or missing, is no SAVES folder; one that cannot be read is.
  std::vector<platform::FolderEntry> top;
  const platform::FolderEntry* saves_entry = nullptr;
  std::vector<platform::FolderEntry> saves;
  const bool saves_listed = host.list_folder({"SAVES"}, &saves);
  if (host.list_folder({}, &top)) {
    saves_entry = find_entry(top, "SAVES");
    if (saves_entry == nullptr || (saves_entry->plain_file && !saves_listed)) {
      *message = "no SAVES folder in " + folder + " (is it the game's folder? see -C)\n";
      return false;
    }
  } else if (!saves_listed) {
    *message = "no SAVES folder in " + folder + " (is it the game's folder? see -C)\n";
    return false;
  }
  const std::string saves_path =
      platform::path_in(folder, saves_entry == nullptr ? "SAVES" : saves_entry->name);
  if (searched && saves_listed) {
    bool any = false;
    for (const platform::FolderEntry& entry : saves) {
      any = any || (entry.plain_file && platform::is_save_file_name(entry.name));
    }
    if (!any) {
      *message = "no saved game in " + saves_path + "\n";
      return false;
    }
  }
  const platform::FolderEntry* file = saves_listed ? find_entry(saves, choice.file_name) : nullptr;
  *message =
      platform::path_in(saves_path, file == nullptr ? choice.file_name : file->name) + *message;
  return false;
}

}  // namespace ridedov::driver
