#include "platform/memory_host.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace ridedov::platform {

namespace {

bool starts_with(const RelativePath& path, const RelativePath& prefix) {
  return path.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), path.begin());
}

bool is_plain_name(const std::string& name) {
  return name.find('/') == std::string::npos && name.find('\\') == std::string::npos;
}

}  // namespace

void MemoryHost::add_file(const RelativePath& path, std::vector<std::uint8_t> bytes,
                          std::uint16_t dos_date, std::uint16_t dos_time) {
  for (std::size_t n = 1; n < path.size(); ++n)
    add_folder(RelativePath(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(n)));
  Node node;
  node.path = path;
  node.bytes = std::move(bytes);
  node.dos_date = dos_date;
  node.dos_time = dos_time;
  nodes_.push_back(std::move(node));
}

void MemoryHost::add_folder(const RelativePath& path) {
  if (find(path) != nullptr) return;
  Node node;
  node.path = path;
  node.folder = true;
  nodes_.push_back(std::move(node));
}

const MemoryHost::Node* MemoryHost::find(const RelativePath& exact) const {
  for (const Node& node : nodes_) {
    if (node.path == exact) return &node;
  }
  return nullptr;
}

std::vector<std::string> MemoryHost::child_names(const RelativePath& folder) const {
  std::vector<std::string> names;
  for (const Node& node : nodes_) {
    if (node.path.size() == folder.size() + 1 && starts_with(node.path, folder)) {
      names.push_back(node.path.back());
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool MemoryHost::resolve(const RelativePath& path, RelativePath* resolved) const {
  resolved->clear();
  for (const std::string& name : path) {
    if (!is_plain_name(name)) return false;
    const std::vector<std::string> names = child_names(*resolved);
    const int pick = pick_entry(names, name);
    if (pick < 0) return false;
    resolved->push_back(names[static_cast<std::size_t>(pick)]);
  }
  return true;
}

std::unique_ptr<File> MemoryHost::open_file(const RelativePath& path, std::int64_t reach,
                                            std::string* error) {
  RelativePath resolved;
  if (!resolve(path, &resolved)) {
    *error = std::strerror(ENOENT);
    return nullptr;
  }
  const Node* node = find(resolved);
  if (node == nullptr || node->folder) {
    *error = std::strerror(EISDIR);
    return nullptr;
  }
  const auto kept = static_cast<std::size_t>(
      reach <= 0 ? 0
                 : std::min<std::uint64_t>(node->bytes.size(), static_cast<std::uint64_t>(reach)));
  return std::make_unique<MemoryFile>(node->bytes.data(), kept);
}

bool MemoryHost::list_folder(const RelativePath& path, std::vector<FolderEntry>* entries) {
  entries->clear();
  RelativePath resolved;
  if (!resolve(path, &resolved)) return false;
  if (!resolved.empty() && !find(resolved)->folder) return false;
  for (const std::string& name : child_names(resolved)) {
    RelativePath child = resolved;
    child.push_back(name);
    const Node* node = find(child);
    FolderEntry entry;
    entry.name = name;
    entry.plain_file = !node->folder;
    entry.dos_date = node->dos_date;
    entry.dos_time = node->dos_time;
    entry.size = static_cast<std::int64_t>(node->bytes.size());
    entry.modified = (std::int64_t{node->dos_date} << 16) | node->dos_time;
    entries->push_back(entry);
  }
  return true;
}

}  // namespace ridedov::platform
