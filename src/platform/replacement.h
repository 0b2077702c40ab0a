// Replacing an output file safely, as an editor's safe save does: the new content goes into a
// new file beside the target and takes the target's place whole at the commit. The order of the
// steps and what each failure leaves behind are replacement.cc's; the system calls are those of
// replacement_posix.cc and replacement_win32.cc.
#ifndef RIDEDOV_PLATFORM_REPLACEMENT_H_
#define RIDEDOV_PLATFORM_REPLACEMENT_H_

#include <cstddef>
#include <memory>
#include <string>

namespace ridedov::platform {

/// A file written in pieces that replaces the file at its path whole once committed. The pieces
/// go into a new file beside the target, made private to its owner and then given the target's
/// owner and group, permissions, POSIX ACL and extended attributes before any byte goes in; the
/// commit flushes it to disk and renames it over the target, then flushes the folder, so the
/// target is never left half written.
/// - A target the user could not open for writing is refused ("Permission denied"), and so is
///   a new file in a folder the user may not write.
/// - A symbolic link is followed to the file it names, which need not exist; the link stays.
///   In a sticky folder that everyone may write (/tmp) only a link of the user or of the
///   folder's owner is followed, as the system's own rule has it; another is refused.
/// - A file with more than one name (hard links), one in a folder the user may not write, and
///   one whose owner, group or attributes a new file could not take on are written in place
///   at the commit, all or nothing: the pieces wait in memory, and the target holds its old
///   bytes or the new ones after a failure or a signal. A device or pipe (/dev/null, NUL) is
///   written as it is.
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

}  // namespace ridedov::platform

#endif  // RIDEDOV_PLATFORM_REPLACEMENT_H_
