#include "driver/save_watch.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "data/save_file.h"
#include "driver/save_choice.h"
#include "platform/entry_names.h"
#include "platform/save_names.h"

namespace ridedov::driver {

namespace {

// The host as one look sees it: each folder is listed once, however often the choice of the
// save and the looks at its files ask for it. A folder of many saves costs one listing a look.
class OneLook final : public platform::Host {
 public:
  explicit OneLook(platform::Host& host) : host_(host) {}

  std::unique_ptr<platform::File> open_file(const platform::RelativePath& path, std::int64_t reach,
                                            std::string* error) override {
    return host_.open_file(path, reach, error);
  }
  bool list_folder(const platform::RelativePath& path,
                   std::vector<platform::FolderEntry>* entries) override {
    const Listing& listing = listed(path);
    *entries = listing.entries;
    return listing.found;
  }

  struct Listing {
    bool found = false;
    std::vector<platform::FolderEntry> entries;
  };
  /// The folder's listing, made at the first ask.
  const Listing& listed(const platform::RelativePath& path) {
    auto at = listings_.find(path);
    if (at == listings_.end()) {
      Listing listing;
      listing.found = host_.list_folder(path, &listing.entries);
      at = listings_.emplace(path, std::move(listing)).first;
    }
    return at->second;
  }

 private:
  platform::Host& host_;
  std::map<platform::RelativePath, Listing> listings_;
};

// The entry `wanted` names in the listing, found as a run finds it; null for none.
const platform::FolderEntry* find_listed(const OneLook::Listing& listing,
                                         const std::string& wanted) {
  std::vector<std::string> names;
  names.reserve(listing.entries.size());
  for (const platform::FolderEntry& entry : listing.entries) names.push_back(entry.name);
  const int found = platform::pick_entry(names, wanted);
  return found < 0 ? nullptr : &listing.entries[static_cast<std::size_t>(found)];
}

// The plain file `wanted` names in the folder, as the look lists it.
FileLook look_at_file(OneLook& host, const platform::RelativePath& folder,
                      const std::string& wanted) {
  FileLook look;
  const platform::FolderEntry* entry = find_listed(host.listed(folder), wanted);
  if (entry == nullptr) return look;
  look.name = entry->name;
  look.present = entry->plain_file;
  look.size = entry->size;
  look.modified = entry->modified;
  look.volume = entry->volume;
  look.file_index = entry->file_index;
  look.changed = entry->changed;
  return look;
}

}  // namespace

GameLook look_at_game(platform::Host& host, bool newest, const std::string& number) {
  OneLook once(host);
  GameLook look;
  look.choice = choose_save(once, newest ? "" : number);
  const std::string saves(platform::kSavesFolder);
  look.save = look_at_file(once, {saves}, look.choice.file_name);
  look.items = look_at_file(once, {}, data::kItemListName);
  const platform::FolderEntry* folder = find_listed(once.listed({}), saves);
  if (folder != nullptr && !folder->plain_file) look.saves_folder = folder->name;
  return look;
}

bool SaveWatch::due(const GameLook& now) {
  // Compared before previous_ is overwritten, or each look would equal itself. The first look is
  // never due, having nothing before it.
  const bool still = has_previous_ && now == previous_;
  previous_ = now;
  has_previous_ = true;
  return still && (!has_read_ || now != last_read_);
}

}  // namespace ridedov::driver
