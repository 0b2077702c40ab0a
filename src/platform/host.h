// What the host system gives the utility: files opened for reading by relative name, and the
// entries of a folder with their last-write stamps. One implementation per host, picked by the
// build (host_posix.cc, host_win32.cc); tests use an in-memory host of their own.
#ifndef RIDEDOV_PLATFORM_HOST_H_
#define RIDEDOV_PLATFORM_HOST_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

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

/// A file written in pieces that replaces the file at its path whole once committed, as an
/// editor's safe save does. The pieces go into a new file beside the target, made private to
/// its owner and then given the target's permissions (and, where the user may, its owner and
/// group) before any byte goes in; the commit flushes it to disk and renames it over the
/// target, then flushes the folder, so the target is never left half written.
/// - A target the user could not open for writing is refused ("Permission denied").
/// - A symbolic link is followed to the file it names, which need not exist; the link stays.
/// - A file with more than one name (hard links) is written in place at the commit, so that
///   every name sees the new content; a device or pipe (/dev/null, NUL) is written as it is.
/// - A failed write, a commit that fails and a drop without a commit remove the new file; so
///   does SIGINT, SIGTERM or SIGHUP (Ctrl-C or Ctrl-Break on Windows) before the program ends
///   as the signal ends it. One replacement at a time is guarded so: the one begun last.
/// Any number may be made one after another in one process.
class Replacement {
 public:
  virtual ~Replacement() = default;
  /// Appends bytes; false when the write failed (every later call fails too).
  virtual bool write(const char* data, std::size_t size) = 0;
  /// Puts the new content in the target's place; false when that or an earlier write failed.
  virtual bool commit() = 0;
  /// The reason of the first failure ("No space left on device"), empty when none failed.
  virtual const std::string& error() const = 0;
};

/// Starts replacing the file at `path` (a path as the system takes it). Null when the new file
/// cannot be made or the target may not be written, with *error set to the reason ("Is a
/// directory", "Not a directory", "Permission denied").
std::unique_ptr<Replacement> begin_replacement(const std::string& path, std::string* error);

/// Writes `bytes` as the whole new content of the file at `path` through a Replacement. False
/// with *error set to the reason when any step fails.
bool replace_file(const std::string& path, const std::string& bytes, std::string* error);

/// Makes the stream write bytes exactly as given: no line-end translation on hosts that
/// translate (Windows); nothing elsewhere.
void write_bytes_unchanged(std::FILE* stream);

/// Installs, once, what removes a replacement's new file when a signal (Ctrl-C on Windows) ends
/// the program; begin_replacement does it too. A program that handles those signals itself
/// calls it before installing its own handlers, which then take their place.
void guard_replacements_against_signals();

/// Makes a failed write to standard output, a closed pipe included, an error the program sees
/// and reports, rather than a signal that ends it unseen.
void report_output_errors();

/// True when a and b are equal ignoring the case of ASCII letters.
bool equal_ignoring_ascii_case(const std::string& a, const std::string& b);

/// False for a name that can name no folder entry: empty, "." or "..", or holding "/" or "\".
bool is_entry_name(const std::string& name);

/// The entry that `wanted` names among `names`: exact match first, else the first in ascending
/// byte order equal ignoring ASCII case. Returns an index into names, or -1.
int pick_entry(const std::vector<std::string>& names, const std::string& wanted);

}  // namespace ridedov::platform

#endif  // RIDEDOV_PLATFORM_HOST_H_
