/*
 * Answers a run's file opens from two stores kept in step: names_ holds names, folders and stamps
 * and settles which entry a path means, while files_ holds bytes or a read error under the path as
 * added. Files are added first, since times, bytes and errors are taken only for paths already in
 * files_. files_to_read then makes a trial run with opened_ set, so that open_file notes opens
 * instead of serving bytes. Once the caller has given the bytes of the files it returns, a later
 * run reads them through the same open_file.
 */
#include "picked_folder.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>

#include "platform/dos_stamp.h"
#include "platform/save_names.h"
#include "platform/save_search.h"

namespace ridedov::web {

namespace {

// A browser's last-modified time (milliseconds since 1970, UTC) as the host's clock holds it:
// whole seconds, rounded down, within what time_t holds here.
std::time_t seconds_of(double milliseconds) {
  // NaN and infinities become 0, since casting them to an integer is undefined.
  if (!std::isfinite(milliseconds)) return 0;
  const double seconds = std::floor(milliseconds / 1000.0);
  constexpr auto kLow = static_cast<double>(std::numeric_limits<std::time_t>::min());
  // With a 64-bit time_t the largest value rounds up to 2^63 as a double, one more than fits, so
  // the test against kHigh must be >= to keep the cast in range.
  constexpr auto kHigh = static_cast<double>(std::numeric_limits<std::time_t>::max());
  if (seconds <= kLow) return std::numeric_limits<std::time_t>::min();
  if (seconds >= kHigh) return std::numeric_limits<std::time_t>::max();
  return static_cast<std::time_t>(seconds);
}

}  // namespace

bool split_path(const char* text, platform::RelativePath* path) {
  path->clear();
  if (text == nullptr) return false;
  std::string name;
  for (const char* p = text;; ++p) {
    // The closing NUL ends a name just as "/" does, so the last name is checked too. On false,
    // path may still hold the names before the refused one.
    if (*p == '/' || *p == '\0') {
      if (!platform::is_entry_name(name)) return false;
      path->push_back(name);
      name.clear();
      if (*p == '\0') return true;
    } else {
      name += *p;
    }
  }
}

bool PickedFolder::add_file(const platform::RelativePath& path) {
  // names_ decides first, so a refused path leaves no entry in files_.
  if (!names_.add_file(path, {})) return false;
  files_[path];
  return true;
}

bool PickedFolder::add_folder(const platform::RelativePath& path) {
  return names_.add_folder(path);
}

bool PickedFolder::set_time(const platform::RelativePath& path, double last_modified_ms) {
  if (find(path) == nullptr) return false;
  const platform::DosStamp stamp = platform::local_dos_stamp(seconds_of(last_modified_ms));
  names_.set_stamp(path, stamp.date, stamp.time);
  return true;
}

bool PickedFolder::give_bytes(const platform::RelativePath& path, const std::uint8_t* bytes,
                              std::size_t size) {
  File* file = find(path);
  if (file == nullptr) return false;
  file->bytes.assign(bytes, bytes + size);
  // The flag is needed beside bytes because a file of no bytes would otherwise look unread and be
  // asked for again.
  file->given = true;
  file->error.clear();
  return true;
}

bool PickedFolder::give_error(const platform::RelativePath& path, const std::string& reason) {
  File* file = find(path);
  if (file == nullptr) return false;
  file->bytes.clear();
  file->given = false;
  file->error = reason;
  return true;
}

std::vector<std::string> PickedFolder::saves_to_date() {
  std::vector<std::string> paths;
  std::vector<platform::FolderEntry> top;
  if (!list_folder({}, &top)) return paths;
  std::vector<std::string> names;
  for (const platform::FolderEntry& entry : top) names.push_back(entry.name);
  const int saves = platform::pick_entry(names, std::string(platform::kSavesFolder));
  std::vector<platform::FolderEntry> entries;
  if (saves < 0 || !list_folder({std::string(platform::kSavesFolder)}, &entries)) return paths;
  for (const platform::FolderEntry& entry : entries) {
    if (entry.plain_file && platform::is_save_file_name(entry.name)) {
      // The folder's name is taken as the top listing spells it, because set_time looks a path up
      // exactly.
      paths.push_back(names[static_cast<std::size_t>(saves)] + "/" + entry.name);
    }
  }
  return paths;
}

std::vector<PickedFolder::Wanted> PickedFolder::files_to_read(const std::function<void()>& runs,
                                                              bool* forgot) {
  std::vector<Wanted> opened;
  opened_ = &opened;
  runs();
  opened_ = nullptr;
  *forgot = false;
  std::vector<Wanted> wanted;
  for (auto& entry : files_) {
    File& file = entry.second;
    // -1 means not opened; an open notes at least 0, so one with reach 0 still counts. Opens
    // reaching 64 and 512 give 512.
    std::int64_t reach = -1;
    for (const Wanted& open : opened) {
      if (open.path == entry.first) reach = std::max(reach, open.reach);
    }
    const bool held = file.given || !file.error.empty();
    if (reach < 0) {
      *forgot = *forgot || held;
      file = File{};
    } else if (!held) {
      wanted.push_back({entry.first, reach});
    }
  }
  return wanted;
}

std::unique_ptr<platform::File> PickedFolder::open_file(const platform::RelativePath& path,
                                                        std::int64_t reach, std::string* error) {
  platform::RelativePath stored;
  // The name host's own answer for what is no file: the reasons of the other hosts.
  if (names_.open_file(path, 0, error) == nullptr || !names_.resolve(path, &stored)) {
    return nullptr;
  }
  const File& file = files_.at(stored);
  const std::int64_t reachable = std::max<std::int64_t>(reach, 0);
  // Noted before the error is looked at, so that a file that failed earlier still counts as opened
  // and files_to_read keeps its error.
  if (opened_ != nullptr) {
    opened_->push_back({stored, reachable});
    return std::make_unique<platform::MemoryFile>(std::vector<std::uint8_t>());
  }
  if (!file.error.empty()) {
    *error = file.error;
    return nullptr;
  }
  // A read sees no further than the reach asked for: of 1000 bytes held, a reach of 512 shows 512.
  const auto kept = static_cast<std::size_t>(
      std::min<std::uint64_t>(file.bytes.size(), static_cast<std::uint64_t>(reachable)));
  return std::make_unique<platform::MemoryFile>(file.bytes.data(), kept);
}

bool PickedFolder::list_folder(const platform::RelativePath& path,
                               std::vector<platform::FolderEntry>* entries) {
  return names_.list_folder(path, entries);
}

PickedFolder::File* PickedFolder::find(const platform::RelativePath& path) {
  const auto found = files_.find(path);
  return found != files_.end() ? &found->second : nullptr;
}

}  // namespace ridedov::web
