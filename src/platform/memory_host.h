// A host whose folders and files live in memory: for in-process tests, the fuzzer and the page.
#ifndef RIDEDOV_PLATFORM_MEMORY_HOST_H_
#define RIDEDOV_PLATFORM_MEMORY_HOST_H_

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/host.h"

namespace ridedov::platform {

/// Names are kept as a tree, each folder's entries in byte order, so building a folder of n
/// files and listing it take time in proportion to n.
class MemoryHost final : public Host {
 public:
  /// Adds a regular file; the folders on its path exist from then on. False, and nothing
  /// added, when the path holds an empty, "." or ".." name, or names a file or folder already
  /// there, or a file stands where a folder on its way would be.
  bool add_file(const RelativePath& path, std::vector<std::uint8_t> bytes,
                std::uint16_t dos_date = 0, std::uint16_t dos_time = 0);
  /// Adds a folder and the folders on its way; true when it is there afterwards (added now
  /// or before), false when a name is no entry name or a file stands on its way.
  bool add_folder(const RelativePath& path);

  /// Sets the last-write stamp of the file at exactly `path`; false when no file is there.
  bool set_stamp(const RelativePath& path, std::uint16_t dos_date, std::uint16_t dos_time);

  /// The stored path of the entry `path` names, each name looked up as open_file looks it up;
  /// false when it names none.
  bool resolve(const RelativePath& path, RelativePath* resolved) const;

  /// Like the system hosts, the file holds only its bytes below `reach`.
  std::unique_ptr<File> open_file(const RelativePath& path, std::int64_t reach,
                                  std::string* error) override;
  bool list_folder(const RelativePath& path, std::vector<FolderEntry>* entries) override;

 private:
  struct Node {
    bool folder = false;
    // Shared with the files opened on it, so that an open copies nothing.
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
    std::uint16_t dos_date = 0;
    std::uint16_t dos_time = 0;
    std::map<std::string, std::size_t> children;  // name to index in nodes_, in byte order
  };
  // The node `path` names after lookup, or -1; nodes_[0] is the top folder. With `resolved`,
  // also the names found there, in their stored case.
  long find(const RelativePath& path, RelativePath* resolved) const;
  // The folder of the first `count` names of `path`, made with those on its way where missing;
  // -1 when a file stands in the way.
  long make_folders(const RelativePath& path, std::size_t count);

  std::vector<Node> nodes_ = std::vector<Node>(1, Node{true, nullptr, 0, 0, {}});
};

}  // namespace ridedov::platform

#endif  // RIDEDOV_PLATFORM_MEMORY_HOST_H_
