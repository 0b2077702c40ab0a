// A host whose folders and files live in memory: for in-process tests and the fuzzer.
#ifndef RIDEDOV_PLATFORM_MEMORY_HOST_H_
#define RIDEDOV_PLATFORM_MEMORY_HOST_H_

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host.h"

namespace ridedov::platform {

class MemoryHost final : public Host {
 public:
  /// Adds a regular file; the folders on its path exist from then on.
  void add_file(const RelativePath& path, std::vector<std::uint8_t> bytes,
                std::uint16_t dos_date = 0, std::uint16_t dos_time = 0);
  /// Adds an empty folder.
  void add_folder(const RelativePath& path);

  /// Like the system hosts, the file holds only its bytes below `reach`.
  std::unique_ptr<File> open_file(const RelativePath& path, std::int64_t reach,
                                  std::string* error) override;
  bool list_folder(const RelativePath& path, std::vector<FolderEntry>* entries) override;

 private:
  struct Node {
    RelativePath path;
    bool folder = false;
    std::vector<std::uint8_t> bytes;
    std::uint16_t dos_date = 0;
    std::uint16_t dos_time = 0;
  };
  // The stored path each name of `path` resolves to, as the system host looks names up.
  bool resolve(const RelativePath& path, RelativePath* resolved) const;
  std::vector<std::string> child_names(const RelativePath& folder) const;
  const Node* find(const RelativePath& exact) const;

  std::vector<Node> nodes_;
};

}  // namespace ridedov::platform

#endif  // RIDEDOV_PLATFORM_MEMORY_HOST_H_
