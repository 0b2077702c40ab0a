#include "driver/map_watch.h"

#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include "driver/exit_codes.h"
#include "driver/load_overview.h"
#include "driver/save_watch.h"
#include "driver/view_output.h"
#include "platform/desktop.h"
#include "platform/folder_changes.h"
#include "platform/signals.h"
#include "platform/stop.h"
#include "platform/text_output.h"
#include "report/quest_changes.h"
#include "report/quest_view.h"

namespace ridedov::driver {

namespace {

using platform::FolderChanges;

// "14:03:22", the local time of day.
std::string clock_time() {
  const std::time_t now = std::time(nullptr);
  char text[16] = "";
  const std::tm* local = std::localtime(&now);
  if (local == nullptr || std::strftime(text, sizeof text, "%H:%M:%S", local) == 0)
    return "--:--:--";
  return text;
}

std::string count_of(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The line that tells of one write: when, which save, how many quests and what changed.
std::string written_line(const report::SaveOverview& overview, const std::string& output) {
  std::string line = clock_time() + " " + overview.header.file_name() + ": " +
                     count_of(overview.quests.size(), "quest", "quests");
  if (overview.comparison != nullptr) {
    const report::QuestChanges& c = overview.comparison->changes;
    line += " (" + count_of(c.added.size(), "new", "new") + ", " +
            count_of(c.gone.size(), "gone", "gone");
    if (!c.changed.empty()) line += ", " + count_of(c.changed.size(), "changed", "changed");
    line += ")";
  }
  return line + " -> " + output;
}

// What the watch follows: the game folder, its SAVES, and the save and item list themselves,
// whose changes behind a link their folders do not tell.
std::vector<std::string> followed_paths(const std::string& root, const GameLook& look) {
  std::vector<std::string> paths{root};
  if (!look.saves_folder.empty()) {
    const std::string saves = platform::path_in(root, look.saves_folder);
    paths.push_back(saves);
    if (look.save.present) paths.push_back(platform::path_in(saves, look.save.name));
  }
  if (look.items.present) paths.push_back(platform::path_in(root, look.items.name));
  return paths;
}

// One run of the watch: what it has written, what it still has to write, and where it tells.
class Watcher {
 public:
  Watcher(const MapOptions& options, std::FILE* out, std::FILE* err)
      : options_(options), out_(out), err_(err) {}

  /// Takes a save read whole, compared with the one written last, as the next to write.
  void take(std::unique_ptr<report::SaveOverview> overview) {
    if (written_ != nullptr) report::compare_saves(*written_, overview.get());
    pending_ = std::move(overview);
  }
  /// Forgets the save waiting to be written: a newer one could not be read.
  void drop() { pending_.reset(); }
  bool pending() const { return pending_ != nullptr; }

  /// Writes the waiting save, telling a failure once until a write succeeds, and a success.
  /// False when the line cannot be told on standard output.
  bool write() {
    std::string error;
    if (!write_view_file(*pending_, options_.format, options_.output, true, &error)) {
      if (error != told_failure_)
        print_message(err_, "cannot write '" + options_.output + "': " + error);
      told_failure_ = error;
      return true;
    }
    told_failure_.clear();
    if (!tell(written_line(*pending_, options_.output))) return false;
    if (options_.open && !opened_) {
      opened_ = true;
      open_written_file(options_.output, out_, err_);
    }
    pending_->comparison.reset();
    written_ = std::move(pending_);
    return true;
  }

 private:
  // The line on standard output, shown as every message line is, flushed. Once the reader is
  // gone the program ends as a pipeline expects; another failure is told on err.
  bool tell(const std::string& line) {
    const int failure = platform::write_message_line(out_, line);
    if (failure == 0) return true;
    if (platform::is_closed_pipe(out_, failure)) platform::end_as_closed_pipe_ends();
    print_message(err_, std::string("cannot write to standard output: ") + std::strerror(failure));
    return false;
  }

  const MapOptions& options_;
  std::FILE* out_;
  std::FILE* err_;
  std::unique_ptr<report::SaveOverview> written_;  // the save written last, to compare the next
  std::unique_ptr<report::SaveOverview> pending_;  // read, and not written yet
  std::string told_failure_;                       // the failed write's reason told last
  bool opened_ = false;
};

}  // namespace

int watch_map(const MapOptions& options, platform::Host& host, const std::string& folder,
              std::FILE* out, std::FILE* err) {
  // Ctrl-C and SIGTERM end the watch between two writes, so no write is left half done.
  const platform::StopRequest stop;
  const std::unique_ptr<FolderChanges> changes =
      platform::follow_folder_changes(options.interval, out);
  const std::string root = options.has_directory ? options.directory : ".";
  const bool newest = !options.has_number;
  const LoadWords words = LoadWords::in_folder(folder, newest);
  SaveWatch watch;
  Watcher watcher(options, out, err);
  GameLook look = look_at_game(host, newest, options.number);
  changes->follow(followed_paths(root, look));
  watch.due(look);
  for (bool first = true;; first = false) {
    if (first || watch.due(look)) {
      auto overview = std::make_unique<report::SaveOverview>();
      std::string message;
      if (!load_overview(host, look.choice, words, overview.get(), &message)) {
        print_load_failure(err, message);
        watcher.drop();
        watch.read(look);
      } else if (look_at_game(host, newest, options.number) == look) {
        // Read whole before anything changed: a save the game was writing is read again once
        // it holds still.
        watcher.take(std::move(overview));
        watch.read(look);
      }
    }
    if (watcher.pending() && !watcher.write()) return kExitFailure;
    // A save that has changed is looked at again after the interval, to see it hold still, and
    // so is a write that failed; else nothing is done until something changes.
    const FolderChanges::Wake wake = watch.settling() || watcher.pending()
                                         ? changes->sleep(stop, options.interval)
                                         : changes->wait_for_change(stop);
    if (wake == FolderChanges::Wake::kStop) break;
    if (wake == FolderChanges::Wake::kOutputClosed) platform::end_as_closed_pipe_ends();
    look = look_at_game(host, newest, options.number);
    changes->follow(followed_paths(root, look));
  }
  return kExitOk;
}

}  // namespace ridedov::driver
