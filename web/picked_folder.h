// The game folder the page is given: the names, kinds and times of the files the player picked,
// from the browser's file list, and of each file only the bytes the page read for it. The page
// reads a file only once a run has shown it is needed, and only as far as a read reaches.
#ifndef RIDEDOV_WEB_PICKED_FOLDER_H_
#define RIDEDOV_WEB_PICKED_FOLDER_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/memory_host.h"

namespace ridedov::web {

/// A path as the page gives it, names separated by "/" ("SAVES/RXSAVE1.SAV"), as names. False
/// for a null or empty path or one with an empty, "." or ".." name.
bool split_path(const char* text, platform::RelativePath* path);

class PickedFolder final : public platform::Host {
 public:
  /// A file whose bytes a run needs: its path as added, and how far any read of it reaches.
  struct Wanted {
    platform::RelativePath path;
    std::int64_t reach = 0;
  };

  /// Adds a file with no time and no bytes; false as platform::MemoryHost::add_file refuses.
  bool add_file(const platform::RelativePath& path);
  /// Adds a folder; false as platform::MemoryHost::add_folder refuses.
  bool add_folder(const platform::RelativePath& path);

  /// Gives the file added at exactly `path` its last-modified time, in milliseconds since 1970,
  /// UTC, as a browser gives it: held as a DOS stamp in this process's local time. False when
  /// no file was added there.
  bool set_time(const platform::RelativePath& path, double last_modified_ms);
  /// Gives the file added at exactly `path` its bytes (copied); false when there is none.
  bool give_bytes(const platform::RelativePath& path, const std::uint8_t* bytes, std::size_t size);
  /// Marks the file added at exactly `path` as one whose bytes could not be read: opening it
  /// fails with `reason`. False when there is none.
  bool give_error(const platform::RelativePath& path, const std::string& reason);

  /// The paths, as added, of the files whose times the program compares: every plain file
  /// named like a save in the SAVES folder it looks in.
  std::vector<std::string> saves_to_date();

  /// Calls `runs`, during which every file opens on no bytes and is noted instead. Returns the
  /// files they opened whose bytes are neither given nor failed, in path order, each with the
  /// furthest reach of any open. Every file they did not open forgets its bytes or its error,
  /// so only those of the runs' saves are held; *forgot tells whether any had some.
  std::vector<Wanted> files_to_read(const std::function<void()>& runs, bool* forgot);

  std::unique_ptr<platform::File> open_file(const platform::RelativePath& path, std::int64_t reach,
                                            std::string* error) override;
  bool list_folder(const platform::RelativePath& path,
                   std::vector<platform::FolderEntry>* entries) override;

 private:
  struct File {
    bool given = false;
    std::vector<std::uint8_t> bytes;
    std::string error;  // why its bytes could not be read, when they could not
  };

  File* find(const platform::RelativePath& path);

  platform::MemoryHost names_;
  std::map<platform::RelativePath, File> files_;  // by the path as added
  std::vector<Wanted>* opened_ = nullptr;         // while files_to_read runs: every open
};

}  // namespace ridedov::web

#endif  // RIDEDOV_WEB_PICKED_FOLDER_H_
