// What the host system gives the utility: files opened for reading by relative name, and the
// entries of a folder with their last-write stamps. One implementation per host, picked by the
// build (host_posix.cc, host_win32.cc); tests use an in-memory host of their own.
#ifndef RIDEDOV_PLATFORM_HOST_H_
#define RIDEDOV_PLATFORM_HOST_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/entry_names.h"

// Until the programs include them where they use them: replacing an output file, the signals
// and standard output, once declared here.
#include "platform/replacement.h"
#include "platform/signals.h"
#include "platform/text_output.h"

namespace ridedov::platform {

/// A file opened for reading, seen through the file model: positions 0 to size-1 hold the
/// file's bytes, every other position (negative, or at or past the end) reads as zero.
class File {
 public:
  virtual ~File() = default;

  /// Copies model bytes [offset, offset + n) into out; missing positions give 0.
  virtual void read_at(std::int64_t offset, std::uint8_t* out, std::size_t n) const = 0;
};

/// A file held in memory: what the system hosts read at open, and the files of tests and the
/// fuzzer.
class MemoryFile final : public File {
 public:
  explicit MemoryFile(std::vector<std::uint8_t> bytes)
      : bytes_(std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes))),
        size_(bytes_->size()) {}
  MemoryFile(const std::uint8_t* data, std::size_t size)
      : MemoryFile(std::vector<std::uint8_t>(data, data + size)) {}
  /// The first `size` bytes (at most all) of bytes that others hold too, without a copy.
  MemoryFile(std::shared_ptr<const std::vector<std::uint8_t>> bytes, std::size_t size)
      : bytes_(std::move(bytes)), size_(std::min(size, bytes_->size())) {}
  void read_at(std::int64_t offset, std::uint8_t* out, std::size_t n) const override;

 private:
  std::shared_ptr<const std::vector<std::uint8_t>> bytes_;
  std::size_t size_;
};

/// Copies model bytes [offset, offset + n) of a file whose bytes are data[0, size) into out.
void copy_from_model(const std::uint8_t* data, std::int64_t size, std::int64_t offset,
                     std::uint8_t* out, std::size_t n);

/// One entry of a folder listing.
struct FolderEntry {
  std::string name;  ///< the entry's name exactly as the host stores it
  /// A regular file once symbolic links are followed, and on hosts that have them neither
  /// hidden nor a system file: what a DOS search with attribute mask 0 would yield.
  bool plain_file = false;
  std::uint16_t dos_date = 0;  ///< last write, local time, packed as DOS directory entries do
  std::uint16_t dos_time = 0;
  /// Size and last write as finely as the host keeps them (nanoseconds since 1970 on POSIX,
  /// 100 ns steps since 1601 on Windows), for telling that a file changed; 0 when unknown.
  std::int64_t size = 0;
  std::int64_t modified = 0;
  /// Which file the entry leads to and when its status last changed, for telling a file from
  /// another put in its place with the same size and last write: the device, inode and status
  /// change (ns since 1970) on POSIX, the volume, file index and change time on Windows; 0 when
  /// unknown.
  std::uint64_t volume = 0;
  std::uint64_t file_index = 0;
  std::int64_t changed = 0;
};

/// A relative path as a list of names from the current directory, e.g. {"SAVES", "RXSAVE5.SAV"}.
/// Each name is looked up in the folder before it: the entry of exactly that name if present,
/// otherwise the first entry, in ascending byte order, equal to it ignoring ASCII case. A name
/// holding "/" or "\" names no entry.
using RelativePath = std::vector<std::string>;

class Host {
 public:
  virtual ~Host() = default;

  /// Opens a regular file for reading, its first `reach` bytes taken at once: no read of the
  /// file asks for a position at or past `reach`, and the file's bytes below it are read into
  /// memory as the file holds them at open. A file that changes or shrinks afterwards changes
  /// nothing the reads see. On failure returns null and sets *error to the platform's
  /// description of the reason ("No such file or directory", "Is a directory").
  virtual std::unique_ptr<File> open_file(const RelativePath& path, std::int64_t reach,
                                          std::string* error) = 0;

  /// The entries of a folder ("." and ".." left out) in ascending byte order of their names.
  /// False when the folder is missing or cannot be read.
  virtual bool list_folder(const RelativePath& path, std::vector<FolderEntry>* entries) = 0;
};

/// The host the program runs on; relative paths start at the current directory.
std::unique_ptr<Host> make_system_host();

/// The host the program runs on, with relative paths starting at the folder `dir` (a path as
/// the system takes it: absolute, or relative to the current directory). Null when dir is no
/// folder that can be opened, with *error set to the reason ("No such file or directory").
std::unique_ptr<Host> make_system_host_at(const std::string& dir, std::string* error);

}  // namespace ridedov::platform

#endif  // RIDEDOV_PLATFORM_HOST_H_
