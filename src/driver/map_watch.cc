#include "driver/map_watch.h"

#include <ctime>
#include <memory>

#include "driver/exit_codes.h"
#include "driver/load_overview.h"
#include "driver/save_watch.h"
#include "driver/view_output.h"
#include "platform/stop.h"
#include "report/quest_changes.h"
#include "report/quest_view.h"

namespace ridedov::driver {

namespace {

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

}  // namespace

int watch_map(const MapOptions& options, platform::Host& host, const std::string& folder,
              std::FILE* out, std::FILE* err) {
  // Ctrl-C and SIGTERM end the watch between two writes, so no write is left half done.
  const platform::StopRequest stop;
  const bool newest = !options.has_number;
  const LoadWords words = LoadWords::in_folder(folder, newest);
  SaveWatch watch;
  std::unique_ptr<report::SaveOverview> written;  // the save written last, to compare the next
  bool opened = false;
  GameLook look = look_at_game(host, newest, options.number);
  watch.due(look);
  for (bool first = true;; first = false) {
    if (first || watch.due(look)) {
      auto overview = std::make_unique<report::SaveOverview>();
      std::string message;
      if (!load_overview(host, look.choice, words, overview.get(), &message)) {
        print_load_failure(err, message);
        watch.read(look);
      } else if (look_at_game(host, newest, options.number) == look) {
        // Read whole before anything changed: a save the game was writing is read again once
        // it holds still.
        if (written != nullptr) report::compare_saves(*written, overview.get());
        std::string error;
        if (!write_view_file(*overview, options.format, options.output, true, &error)) {
          print_message(err, "cannot write '" + options.output + "': " + error);
        } else {
          print_note(out, written_line(*overview, options.output));
          if (options.open && !opened) {
            opened = true;
            open_written_file(options.output, out, err);
          }
          overview->comparison.reset();
          written = std::move(overview);
        }
        watch.read(look);
      }
    }
    if (!stop.wait(options.interval)) break;
    look = look_at_game(host, newest, options.number);
  }
  return kExitOk;
}

}  // namespace ridedov::driver
