/*
 * Runs the followers against real folders, pipes and signals. Where a folder is followed, the test
 * calls follow(), makes its change and then waits, all on one thread: the system queues what
 * happens after follow(), so the change need not race the wait. StopLater bounds waits that could
 * hang, which gives kStop two readings: where silence is expected it is the right answer,
 * elsewhere it fails the test. Tests that need the system's notification are skipped where there
 * is only polling.
 */
#include "platform/folder_changes.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/stop.h"
#include "support/child_wait.h"
#include "support/skip.h"

namespace ridedov::platform {
namespace {

namespace fs = std::filesystem;
using Wake = FolderChanges::Wake;

// A folder of its own, removed afterwards.
class Folder {
 public:
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "ridedov-changes-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data()) != nullptr ? pattern : "";
  }
  ~Folder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

void write_text(const std::string& path, const std::string& text) {
  // The temporary stream closes at the end of the statement, so the notes of the write, its
  // closing included, are queued before the caller goes on.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Asks this thread's stop request to stop after `seconds`, unless the test is done first: a
// wait that nothing else ends ends so, and the test sees kStop instead of hanging.
class StopLater {
 public:
  // Declare it after the StopRequest it is to stop: it is then destroyed first, its thread joined
  // while the request still stands to take a SIGTERM. pthread_self() runs on the constructing
  // thread, so the signal goes there and not to the helper.
  explicit StopLater(double seconds)
      : waiter_(::pthread_self()), thread_([this, seconds] {
          std::unique_lock<std::mutex> lock(mutex_);
          if (!done_signal_.wait_for(lock, std::chrono::duration<double>(seconds),
                                     [this] { return done_; })) {
            ::pthread_kill(waiter_, SIGTERM);
          }
        }) {}
  ~StopLater() {
    {
      // Let go before join(): the helper must retake the mutex to leave its wait, so a lock held
      // over the join would hang both.
      const std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    done_signal_.notify_all();
    thread_.join();
  }

 private:
  pthread_t waiter_;
  std::mutex mutex_;
  std::condition_variable done_signal_;
  bool done_ = false;
  // Last, since members are initialised in this order and the thread uses the others from its
  // start.
  std::thread thread_;
};

TEST(FolderChanges, EachKindOfChangeToAFollowedFolderEndsAWait) {
  const struct {
    const char* what;
    std::function<void(const Folder&)> change;
  } cases[] = {
      {"a file made", [](const Folder& f) { write_text(f / "new", "x"); }},
      {"a file written", [](const Folder& f) { write_text(f / "a", "other"); }},
      {"a file put in place by a rename",
       [](const Folder& f) {
         write_text(f / "b", "other");
         fs::rename(f / "b", f / "a");
       }},
      {"a file's times set",
       [](const Folder& f) { ::utimensat(AT_FDCWD, (f / "a").c_str(), nullptr, 0); }},
      {"a file removed", [](const Folder& f) { fs::remove(f / "a"); }},
      {"a folder made", [](const Folder& f) { fs::create_directory(f / "SAVES"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new folder and follower for each case, so that notes of one change cannot end the wait for
    // the next.
    Folder folder;
    write_text(folder / "a", "first");
    const StopRequest stop;
    const auto changes = follow_folder_changes(1.0, nullptr);
    if (!changes->notifies()) RIDEDOV_SKIP("the system tells no folder changes");
    changes->follow({folder.path(), folder / "missing"});
    c.change(folder);
    const StopLater guard(20);
    EXPECT_EQ(Wake::kChange, changes->wait_for_change(stop));
  }
}

TEST(FolderChanges, ReadsAndChangesTakenInBySleepingEndNoWait) {
  Folder folder;
  write_text(folder / "a", "first");
  const StopRequest stop;
  const auto changes = follow_folder_changes(1.0, nullptr);
  if (!changes->notifies()) RIDEDOV_SKIP("the system tells no folder changes");
  changes->follow({folder.path(), folder / "a"});
  write_text(folder / "b", "made before the sleep");
  // The note of "b" wakes the poll, is read and dropped, and the sleep goes on to its 0.01 s,
  // leaving nothing queued for the wait below.
  EXPECT_EQ(Wake::kTime, changes->sleep(stop, 0.01));
  std::string read;
  std::ifstream(folder / "a") >> read;  // the watch's own reading of a save
  EXPECT_EQ("first", read);
  const StopLater guard(0.3);
  EXPECT_EQ(Wake::kStop, changes->wait_for_change(stop));
}

TEST(FolderChanges, AFollowedFileTellsChangesBehindALink) {
  Folder folder;
  fs::create_directory(folder / "elsewhere");
  fs::create_directory(folder / "SAVES");
  write_text(folder / "elsewhere/save", "first");
  fs::create_symlink("../elsewhere/save", folder / "SAVES/RXSAVE1.SAV");
  const StopRequest stop;
  const auto changes = follow_folder_changes(1.0, nullptr);
  if (!changes->notifies()) RIDEDOV_SKIP("the system tells no folder changes");
  changes->follow({folder / "SAVES", folder / "SAVES/RXSAVE1.SAV"});
  // The link's entry in SAVES stays as it was, so the folder's watch is silent; the note comes
  // from the watch on the link's path, which inotify sets on the file it leads to.
  write_text(folder / "elsewhere/save", "second");
  const StopLater guard(20);
  EXPECT_EQ(Wake::kChange, changes->wait_for_change(stop));
  // No longer named, the file is no longer followed.
  changes->follow({folder / "SAVES"});
  // The wait above read all notes of "second", and the removed watch leaves only IN_IGNORED, which
  // take_in_changes() does not count.
  write_text(folder / "elsewhere/save", "third");
  const StopLater second_guard(0.3);
  EXPECT_EQ(Wake::kStop, changes->wait_for_change(stop));
}

TEST(FolderChanges, AWaitEndsOnceTheOutputsReaderIsGone) {
  for (const bool notify : {true, false}) {
    SCOPED_TRACE(notify ? "told" : "polling");
    int ends[2];
    ASSERT_EQ(0, ::pipe(ends));
    std::FILE* output = ::fdopen(ends[1], "w");
    ASSERT_NE(nullptr, output);
    // The 30 s interval outlasts the 20 s guard, so polling cannot end the wait below with kChange
    // first.
    const auto changes =
        notify ? follow_folder_changes(30.0, output) : poll_folder_changes(30.0, output);
    {
      const StopRequest stop;
      const StopLater early(0.05);
      EXPECT_EQ(Wake::kStop, changes->sleep(stop, 30)) << "the reader still there";
    }
    ::close(ends[0]);
    const StopRequest stop;  // a request of its own: the one before was asked to stop
    const StopLater guard(20);
    EXPECT_EQ(Wake::kOutputClosed, changes->wait_for_change(stop));
    EXPECT_EQ(Wake::kOutputClosed, changes->sleep(stop, 30));
    std::fclose(output);
  }
}

TEST(FolderChanges, PollingTakesEachIntervalForAChange) {
  const StopRequest stop;
  const auto changes = poll_folder_changes(0.01, nullptr);
  EXPECT_FALSE(changes->notifies());
  EXPECT_EQ(Wake::kChange, changes->wait_for_change(stop));
  // The same running out of time is kChange above, as until_change is set there, and kTime here.
  EXPECT_EQ(Wake::kTime, changes->sleep(stop, 0.01));
}

// A stop signal ends a wait without end: the child leaves on its own with status 3.
TEST(FolderChanges, AStopSignalEndsAWaitForAChange) {
  for (const bool notify : {true, false}) {
    SCOPED_TRACE(notify ? "told" : "polling");
    int ready[2];
    ASSERT_EQ(0, ::pipe(ready));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // As a program started plainly, even where the suite runs with one ignored (nohup).
      for (const int sig : {SIGINT, SIGTERM, SIGHUP}) std::signal(sig, SIG_DFL);
      // Made before the byte is written, so a SIGTERM sent as soon as the parent reads it asks for
      // a stop instead of killing the child.
      const StopRequest stop;
      const auto changes =
          notify ? follow_folder_changes(60, nullptr) : poll_folder_changes(60, nullptr);
      const char byte = 'r';
      // _exit skips the stdio buffers and exit handlers copied from the parent. Status 1 means the
      // byte was not written, 4 that the wait ended otherwise.
      if (::write(ready[1], &byte, 1) != 1) ::_exit(1);
      ::_exit(changes->wait_for_change(stop) == Wake::kStop ? 3 : 4);
    }
    char byte = 0;
    const bool ready_in_time = fixture::read_within(ready[0], &byte, 1);
    ::close(ready[0]);
    ::close(ready[1]);
    // Comes before the assertion, which leaves the test at once and would leave the child running.
    if (!ready_in_time) ::kill(child, SIGKILL);
    ASSERT_TRUE(ready_in_time) << "the child did not begin its wait";
    ASSERT_EQ(0, ::kill(child, SIGTERM));
    int status = 0;
    ASSERT_TRUE(fixture::wait_child(child, &status)) << "the signal did not end the wait";
    ASSERT_TRUE(WIFEXITED(status)) << fixture::status_text(status);
    EXPECT_EQ(3, WEXITSTATUS(status));
  }
}

}  // namespace
}  // namespace ridedov::platform
