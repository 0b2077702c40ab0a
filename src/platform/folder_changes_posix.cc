// Folder changes on POSIX systems: inotify on Linux, polling elsewhere (macOS among them). The
// reader of the output going shows as an error on the pipe's writing end, which poll reports
// without being asked.
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/descriptor_posix.h"
#include "platform/folder_changes.h"
#include "platform/stop_posix.h"

#ifdef __linux__
#include <sys/inotify.h>
#endif

namespace ridedov::platform {

namespace {

using Clock = std::chrono::steady_clock;

#ifdef __linux__
// What changes an entry, its bytes or its stamps, or the followed folder itself; the watch's
// own reads (IN_OPEN, IN_ACCESS, IN_CLOSE_NOWRITE) are no change.
constexpr std::uint32_t kChanges = IN_CREATE | IN_DELETE | IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE |
                                   IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;
#endif

class PosixFolderChanges final : public FolderChanges {
 public:
  /// `notes`: an inotify descriptor, or none to poll.
  PosixFolderChanges(Descriptor notes, double poll_seconds, std::FILE* output)
      : notes_(std::move(notes)),
        poll_seconds_(poll_seconds),
        output_(output != nullptr ? ::fileno(output) : -1) {}

  void follow(const std::vector<std::string>& paths) override {
#ifdef __linux__
    if (!notifies()) return;
    std::set<int> kept;
    for (const std::string& path : paths) {
      const int watch = ::inotify_add_watch(notes_.get(), path.c_str(), kChanges);
      if (watch >= 0) {
        kept.insert(watch);
      } else if (errno != ENOENT && errno != ENOTDIR && errno != EACCES && errno != ELOOP &&
                 errno != ENAMETOOLONG) {
        // The system's limit of watches reached, or another failure: polling from now on.
        notes_ = Descriptor();
        return;
      }
    }
    for (const int watch : watched_) {
      if (kept.count(watch) == 0) ::inotify_rm_watch(notes_.get(), watch);
    }
    watched_ = std::move(kept);
#else
    (void)paths;
#endif
  }

  Wake wait_for_change(const StopRequest& stop) override {
    return notifies() ? wait(stop, -1, true) : wait(stop, poll_seconds_, true);
  }

  Wake sleep(const StopRequest& stop, double seconds) override {
    return wait(stop, seconds, false);
  }

  bool notifies() const override { return notes_.get() >= 0; }

 private:
  // Waits `seconds` (negative: no end); with `until_change` a change ends the wait, and when
  // polling so does the end of the time.
  Wake wait(const StopRequest& stop, double seconds, bool until_change) {
    const Clock::time_point end =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(
                           std::chrono::duration<double>(seconds < 0 ? 0 : seconds));
    while (true) {
      struct pollfd fds[2] = {};
      nfds_t count = 0;
      if (notifies()) fds[count++] = {notes_.get(), POLLIN, 0};
      const nfds_t output_at = count;
      if (output_ >= 0) fds[count++] = {output_, 0, 0};
      double left = -1;
      if (seconds >= 0) left = std::chrono::duration<double>(end - Clock::now()).count();
      const int ready = seconds >= 0 && left <= 0 ? 0 : poll_until_stop(stop, fds, count, left);
      if (stop.requested()) return Wake::kStop;
      if (ready == 0) return until_change && !notifies() ? Wake::kChange : Wake::kTime;
      if (ready < 0) {
        // poll itself failed: no more than a look every poll interval from now on.
        notes_ = Descriptor();
        output_ = -1;
        continue;
      }
      if (output_ >= 0) {
        const short seen = fds[output_at].revents;
        if ((seen & (POLLERR | POLLHUP)) != 0) return Wake::kOutputClosed;
        if ((seen & POLLNVAL) != 0) output_ = -1;  // no output open there to follow
      }
      if (notifies() && fds[0].revents != 0 && take_in_changes() && until_change) {
        return Wake::kChange;
      }
    }
  }

  // Reads every note waiting; true when one tells of a change, and not only of a watch's end.
  bool take_in_changes() {
    bool changed = false;
#ifdef __linux__
    alignas(struct inotify_event) char buffer[16384];
    while (true) {
      const ssize_t got = ::read(notes_.get(), buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;  // EAGAIN: all taken in
      for (ssize_t at = 0; at < got;) {
        const auto* note = reinterpret_cast<const struct inotify_event*>(buffer + at);
        if ((note->mask & ~static_cast<std::uint32_t>(IN_IGNORED)) != 0) changed = true;
        at += static_cast<ssize_t>(sizeof(struct inotify_event) + note->len);
      }
    }
#endif
    return changed;
  }

  Descriptor notes_;
  double poll_seconds_;
  int output_;             // the output's descriptor, -1 for none
  std::set<int> watched_;  // the watches follow() added
};

}  // namespace

std::unique_ptr<FolderChanges> follow_folder_changes(double poll_seconds, std::FILE* output) {
#ifdef __linux__
  Descriptor notes(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
  if (notes.get() >= 0) {
    return std::make_unique<PosixFolderChanges>(std::move(notes), poll_seconds, output);
  }
#endif
  return poll_folder_changes(poll_seconds, output);
}

std::unique_ptr<FolderChanges> poll_folder_changes(double poll_seconds, std::FILE* output) {
  return std::make_unique<PosixFolderChanges>(Descriptor(), poll_seconds, output);
}

}  // namespace ridedov::platform
