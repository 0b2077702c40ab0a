// Telling a program that follows some folders when their entries may have changed, so that it
// looks at them only then and sleeps in between: the system's change notification (inotify on
// Linux, the folders' change notifications on Windows), or a look every so often where there is
// none. A wait ends at once on a stop request, and when the reader of the program's output is
// gone.
#ifndef RIDEDOV_PLATFORM_FOLDER_CHANGES_H_
#define RIDEDOV_PLATFORM_FOLDER_CHANGES_H_

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/stop.h"

namespace ridedov::platform {

class FolderChanges {
 public:
  /// How a wait ended.
  enum class Wake {
    kChange,        ///< something followed may have changed (or, polling, it is time to look)
    kTime,          ///< the time asked for passed
    kStop,          ///< a stop was asked for
    kOutputClosed,  ///< the reader of the output is gone: a write to it can only fail
  };

  virtual ~FolderChanges() = default;

  /// Follows, from now on, the folders and files at `paths` (paths as the system takes them),
  /// and no longer those followed before that are not among them. A path that names nothing is
  /// passed over: name it again once it is there. On a system that follows only folders, a
  /// file is left to its folder's following.
  virtual void follow(const std::vector<std::string>& paths) = 0;

  /// Waits until something followed may have changed, a stop is asked for or the output's
  /// reader is gone. Changes since the last wait end it at once. Polling, it ends after the
  /// poll interval as though something had changed.
  virtual Wake wait_for_change(const StopRequest& stop) = 0;

  /// Waits `seconds`, or less when a stop is asked for or the output's reader is gone. The
  /// changes that come meanwhile are taken in and dropped: a look after the wait sees them.
  virtual Wake sleep(const StopRequest& stop, double seconds) = 0;

  /// True when the system tells the changes; false when waits only poll.
  virtual bool notifies() const = 0;
};

/// The system's change notification or, where it has none or it cannot be had, polling every
/// `poll_seconds`. A wait also ends when the reader of `output` (null: none) is gone, where the
/// system tells it (a pipe on POSIX).
std::unique_ptr<FolderChanges> follow_folder_changes(double poll_seconds, std::FILE* output);

/// Polling every `poll_seconds`, as where the system tells no changes.
std::unique_ptr<FolderChanges> poll_folder_changes(double poll_seconds, std::FILE* output);

}  // namespace ridedov::platform

#endif  // RIDEDOV_PLATFORM_FOLDER_CHANGES_H_
