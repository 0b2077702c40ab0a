// Folder changes on Windows: a change notification for each followed folder
// (FindFirstChangeNotificationW), waited on together with the stop request's event. A followed
// file is left to its folder's notification. A closed output is seen only when a write fails.
#include "platform/folder_changes.h"

#include "platform/windows_win32.h"

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/stop_win32.h"
#include "platform/utf8_win32.h"

namespace ridedov::platform {

namespace {

using Clock = std::chrono::steady_clock;

// Names made, removed or renamed, and files written, grown or cut, or their marks set.
constexpr DWORD kChanges = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME |
                           FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE |
                           FILE_NOTIFY_CHANGE_ATTRIBUTES;

// Owns a folder's change notification.
class Notification {
 public:
  explicit Notification(HANDLE handle) : handle_(handle) {}
  Notification(const Notification&) = delete;
  Notification& operator=(const Notification&) = delete;
  ~Notification() {
    if (handle_ != INVALID_HANDLE_VALUE) ::FindCloseChangeNotification(handle_);
  }
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

class Win32FolderChanges final : public FolderChanges {
 public:
  Win32FolderChanges(bool notify, double poll_seconds)
      : notify_(notify), poll_seconds_(poll_seconds) {}

  void follow(const std::vector<std::string>& paths) override {
    if (!notify_) return;
    std::map<std::wstring, std::unique_ptr<Notification>> kept;
    for (const std::string& path : paths) {
      std::wstring wide;
      if (!wide_path(path, &wide) || kept.count(wide) != 0) continue;
      const auto old = followed_.find(wide);
      if (old != followed_.end()) {
        kept.emplace(wide, std::move(old->second));
        continue;
      }
      const DWORD attributes = ::GetFileAttributesW(wide.c_str());
      if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        continue;  // nothing there, or a file, which its folder's notification covers
      }
      auto note = std::make_unique<Notification>(
          ::FindFirstChangeNotificationW(wide.c_str(), FALSE, kChanges));
      if (note->get() == INVALID_HANDLE_VALUE) continue;
      if (kept.size() + 1 >= MAXIMUM_WAIT_OBJECTS) break;
      kept.emplace(wide, std::move(note));
    }
    followed_ = std::move(kept);
  }

  Wake wait_for_change(const StopRequest& stop) override {
    return notify_ ? wait(stop, -1, true) : wait(stop, poll_seconds_, true);
  }

  Wake sleep(const StopRequest& stop, double seconds) override {
    return wait(stop, seconds, false);
  }

  bool notifies() const override { return notify_; }

 private:
  Wake wait(const StopRequest& stop, double seconds, bool until_change) {
    const Clock::time_point end =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(
                           std::chrono::duration<double>(seconds < 0 ? 0 : seconds));
    std::vector<HANDLE> handles;
    for (const auto& [path, note] : followed_) handles.push_back(note->get());
    while (true) {
      double left = -1;
      if (seconds >= 0) {
        left = std::chrono::duration<double>(end - Clock::now()).count();
        if (left <= 0) left = 0;
      }
      const int got = wait_until_stop(stop, handles.data(), handles.size(), left);
      if (stop.requested()) return Wake::kStop;
      if (got < 0) return until_change && !notify_ ? Wake::kChange : Wake::kTime;
      // Asked for the next change before the wait ends, so that none is lost.
      ::FindNextChangeNotification(handles[static_cast<std::size_t>(got)]);
      if (until_change) return Wake::kChange;
    }
  }

  bool notify_;
  double poll_seconds_;
  std::map<std::wstring, std::unique_ptr<Notification>> followed_;
};

}  // namespace

std::unique_ptr<FolderChanges> follow_folder_changes(double poll_seconds, std::FILE*) {
  return std::make_unique<Win32FolderChanges>(true, poll_seconds);
}

std::unique_ptr<FolderChanges> poll_folder_changes(double poll_seconds, std::FILE*) {
  return std::make_unique<Win32FolderChanges>(false, poll_seconds);
}

}  // namespace ridedov::platform
