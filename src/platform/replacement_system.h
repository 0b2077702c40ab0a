// The system's side of a replacement, for replacement.cc to drive: the files as one system holds
// them and the steps between them (replacement_posix.cc, replacement_win32.cc), and the naming
// of the new file, which every system shares. Each step that can fail returns false with
// *reason set to the system's description of the failure.
#ifndef RIDEDOV_PLATFORM_REPLACEMENT_SYSTEM_H_
#define RIDEDOV_PLATFORM_REPLACEMENT_SYSTEM_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/replacement.h"

namespace ridedov::platform {

/// What the commit does with the new content.
enum class ReplacementKind {
  kRename,   ///< the new file is renamed over the target
  kInPlace,  ///< the target itself is written over at the commit, all or nothing
  kDevice,   ///< the target itself is written (a device or a pipe)
};

/// The files of one replacement: the one written (the new file, or for a device the target
/// itself) and the target. For an in-place replacement no new file is made: the target steps
/// (read_target to flush_target) write over it.
class ReplacementFiles {
 public:
  virtual ~ReplacementFiles() = default;
  /// Appends all of the bytes to the file written.
  virtual bool write(const char* data, std::size_t size, std::string* reason) = 0;
  /// Closes the device written.
  virtual bool close_device(std::string* reason) = 0;
  /// Puts the new file's content, and what it took on from the target, on disk.
  virtual bool flush(std::string* reason) = 0;
  /// Closes the new file and renames it over the target: from then on nothing is to remove.
  virtual bool rename_over_target(std::string* reason) = 0;
  /// Puts the rename on disk with the target's folder, where the system can.
  virtual bool flush_folder(std::string* reason) = 0;
  /// Closes what is open and removes the new file unless it was renamed; again does nothing.
  virtual void discard() = 0;

  /// The target's first `most` bytes (fewer when it is shorter) into *bytes, its size into
  /// *size.
  virtual bool read_target(std::size_t most, std::string* bytes, std::uint64_t* size,
                           std::string* reason) = 0;
  /// Takes the disk space for a target of `size` bytes, growing it where it is shorter, so that
  /// a full disk fails here; does nothing where the system cannot.
  virtual bool reserve_target(std::uint64_t size, std::string* reason) = 0;
  /// Writes all of the bytes into the target at offset `at`.
  virtual bool write_target(std::uint64_t at, const char* data, std::size_t size,
                            std::string* reason) = 0;
  /// Cuts the target, or lengthens it, to `size` bytes.
  virtual bool cut_target(std::uint64_t size, std::string* reason) = 0;
  /// Puts the target's content on disk.
  virtual bool flush_target(std::string* reason) = 0;
};

/// The most bytes of one write into the target of an in-place replacement.
constexpr std::size_t kInPlacePiece = std::size_t{1} << 16;

/// A Replacement driving `files` (from open_replacement_files, or one standing in for them in a
/// test) as begin_replacement does.
std::unique_ptr<Replacement> replacement_of(ReplacementKind kind,
                                            std::unique_ptr<ReplacementFiles> files);

/// Resolves `path` to the target (links followed where the system's rule follows them), says
/// how it is replaced, and opens the file to write: a device as it is, for an in-place
/// replacement the target, else a new file beside the target, recorded for removal by a signal.
/// Null with *error set when the target may not be written or no new file is made.
std::unique_ptr<ReplacementFiles> open_replacement_files(const std::string& path,
                                                         ReplacementKind* kind, std::string* error);

/// The longest name a new file gets, in bytes of UTF-8 or units of UTF-16, whatever the folder
/// allows: the most that common file systems take.
constexpr std::size_t kMaxTempName = 255;

/// The new file's name for the target `name` (UTF-8): hidden by its dot, unique to the process
/// and the attempt (".name.tmp-<process>-<attempt>"), and at most `limit` bytes (kMaxTempName
/// when limit is 0 or less, or more than that), the target's name cut where needed at the start
/// of a character.
std::string temp_name(const std::string& name, long limit, unsigned long process, int attempt);
/// The same for a name in UTF-16, never cut between the two halves of a surrogate pair.
std::wstring temp_name(const std::wstring& name, long limit, unsigned long process, int attempt);

/// What one try at making the new file under the name of an attempt gave.
enum class NewFileMade { kMade, kNameTaken, kFailed };

/// Tries attempts 0, 1, ... until `make` makes the new file or fails for a reason other than a
/// name taken already; after 100 names taken it gives up. True when made.
bool make_unique_file(const std::function<NewFileMade(int attempt)>& make);

}  // namespace ridedov::platform

#endif  // RIDEDOV_PLATFORM_REPLACEMENT_SYSTEM_H_
