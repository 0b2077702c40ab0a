/*
 * Keeps a whole folder tree in one vector of nodes, where folders map names to indices and index 0
 * is the top folder. Adding and stamping walk the tree by exact name, while opening, listing and
 * resolving go through find, which falls back to a match ignoring case. Nodes are only appended,
 * so an index stays good as the tree grows, though a reference into the vector may not.
 */
#include "platform/memory_host.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/entry_names.h"

namespace ridedov::platform {

// Returns -1 only before anything is made: once one folder is new it is empty, so the names after
// it cannot meet a file. A count of 0 gives the top folder.
long MemoryHost::make_folders(const RelativePath& path, std::size_t count) {
  std::size_t at = 0;
  for (std::size_t n = 0; n < count; ++n) {
    const std::string& name = path[n];
    const auto found = nodes_[at].children.find(name);
    if (found != nodes_[at].children.end()) {
      at = found->second;
      if (!nodes_[at].folder) return -1;
      continue;
    }
    const std::size_t made = nodes_.size();
    nodes_.push_back(Node{true, nullptr, 0, 0, {}});
    // Indexes nodes_ afresh, since the push_back may have moved the nodes.
    nodes_[at].children.emplace(name, made);
    at = made;
  }
  return static_cast<long>(at);
}

bool MemoryHost::add_file(const RelativePath& path, std::vector<std::uint8_t> bytes,
                          std::uint16_t dos_date, std::uint16_t dos_time) {
  // The empty path must go here, as path.size() - 1 below would wrap around.
  if (path.empty() || !std::all_of(path.begin(), path.end(), is_entry_name)) return false;
  // Nothing is made unless the whole path can be: no file on the way, nothing at its end.
  std::size_t at = 0;
  for (std::size_t n = 0; n < path.size(); ++n) {
    const auto found = nodes_[at].children.find(path[n]);
    // Below a missing name nothing can exist, so the rest of the path is free.
    if (found == nodes_[at].children.end()) break;
    at = found->second;
    if (n + 1 == path.size() || !nodes_[at].folder) return false;
  }
  const long folder = make_folders(path, path.size() - 1);
  if (folder < 0) return false;
  Node node;
  node.bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
  node.dos_date = dos_date;
  node.dos_time = dos_time;
  const std::size_t made = nodes_.size();
  nodes_.push_back(std::move(node));
  nodes_[static_cast<std::size_t>(folder)].children.emplace(path.back(), made);
  return true;
}

bool MemoryHost::add_folder(const RelativePath& path) {
  if (!std::all_of(path.begin(), path.end(), is_entry_name)) return false;
  return make_folders(path, path.size()) >= 0;
}

// An empty path finds the top folder. A file has no children, so a name below one fails as
// missing. On failure `resolved` keeps the names matched so far; it must not be `path` itself,
// which the clear would empty.
long MemoryHost::find(const RelativePath& path, RelativePath* resolved) const {
  if (resolved != nullptr) resolved->clear();
  std::size_t at = 0;
  for (const std::string& name : path) {
    if (!is_entry_name(name)) return -1;
    const std::map<std::string, std::size_t>& children = nodes_[at].children;
    auto pick = children.find(name);
    // No exact name: the first in byte order equal ignoring case, as pick_entry picks.
    if (pick == children.end()) {
      // With "README" and "Readme" stored, "readme" picks "README", as 'E' sorts before 'e'.
      pick = std::find_if(children.begin(), children.end(), [&](const auto& child) {
        return equal_ignoring_ascii_case(child.first, name);
      });
    }
    if (pick == children.end()) return -1;
    if (resolved != nullptr) resolved->push_back(pick->first);
    at = pick->second;
  }
  return static_cast<long>(at);
}

// Matches exact names only, unlike find.
bool MemoryHost::set_stamp(const RelativePath& path, std::uint16_t dos_date,
                           std::uint16_t dos_time) {
  std::size_t at = 0;
  for (const std::string& name : path) {
    const auto found = nodes_[at].children.find(name);
    if (found == nodes_[at].children.end()) return false;
    at = found->second;
  }
  if (nodes_[at].folder) return false;
  nodes_[at].dos_date = dos_date;
  nodes_[at].dos_time = dos_time;
  return true;
}

bool MemoryHost::resolve(const RelativePath& path, RelativePath* resolved) const {
  return find(path, resolved) >= 0;
}

std::unique_ptr<File> MemoryHost::open_file(const RelativePath& path, std::int64_t reach,
                                            std::string* error) {
  const long at = find(path, nullptr);
  if (at < 0) {
    *error = std::strerror(ENOENT);
    return nullptr;
  }
  const Node& node = nodes_[static_cast<std::size_t>(at)];
  if (node.folder) {
    *error = std::strerror(EISDIR);
    return nullptr;
  }
  // The sign is tested before the cast, which would turn a negative reach into a huge one. Of 10
  // bytes, reach 4 keeps 4 and reach 100 keeps 10.
  const auto kept = static_cast<std::size_t>(
      reach <= 0 ? 0
                 : std::min<std::uint64_t>(node.bytes->size(), static_cast<std::uint64_t>(reach)));
  return std::make_unique<MemoryFile>(node.bytes, kept);
}

bool MemoryHost::list_folder(const RelativePath& path, std::vector<FolderEntry>* entries) {
  entries->clear();
  RelativePath resolved;
  const long at = find(path, &resolved);
  if (at < 0 || !nodes_[static_cast<std::size_t>(at)].folder) return false;
  const Node& folder = nodes_[static_cast<std::size_t>(at)];
  entries->reserve(folder.children.size());
  for (const auto& [name, index] : folder.children) {
    const Node& node = nodes_[index];
    FolderEntry entry;
    entry.name = name;
    entry.plain_file = !node.folder;
    entry.dos_date = node.dos_date;
    entry.dos_time = node.dos_time;
    // A folder's `bytes` is null and must not be read.
    entry.size = node.folder ? 0 : static_cast<std::int64_t>(node.bytes->size());
    // Date above time makes later stamps compare greater: 0x5A21 and 0x6000 give 0x5A216000.
    // Widening first keeps a date from 0x8000 up from overflowing int.
    entry.modified = (std::int64_t{node.dos_date} << 16) | node.dos_time;
    entry.file_index = index;  // a node is never reused for another file
    entries->push_back(std::move(entry));
  }
  return true;
}

}  // namespace ridedov::platform
