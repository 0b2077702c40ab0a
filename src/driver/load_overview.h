// The one path from a game folder and a chosen save to the overview every view shows, taken by
// ridedov-map and the page; ridedov's report takes it as far as the loaded save. A failure to
// open a file is told in one of two ways, LoadWords says which.
#ifndef RIDEDOV_DRIVER_LOAD_OVERVIEW_H_
#define RIDEDOV_DRIVER_LOAD_OVERVIEW_H_

#include <string>

#include "data/save_file.h"
#include "driver/newest_save.h"
#include "platform/host.h"
#include "report/quest_view.h"

namespace ridedov::driver {

/// How a failed load tells which file it could not open. Every message ends in a line break.
struct LoadWords {
  /// As ridedov tells it: "<path>: <reason>", the path being the save as
  /// ".\SAVES\RXSAVE<n>.SAV" (shown_save_path) or "tessmere.lst".
  static LoadWords as_report() { return {}; }
  /// In a player's words, every file named by its path from `folder`, the game folder as the
  /// system names it: "no SAVES folder in /tmp (is it the game's folder? see -C)", "no saved
  /// game in /tmp/SAVES" (when `searched`, the choice being the newest save's, found none),
  /// "/tmp/game/SAVES/RXSAVE7.SAV: No such file or directory", "/tmp/game/tessmere.lst: ...".
  static LoadWords in_folder(const std::string& folder, bool searched) {
    return {true, folder, searched};
  }

  bool in_game_folder = false;
  std::string folder;
  bool searched = false;
};

/// Opens the chosen save and the item list and loads the save. False with *message set to the
/// line to print, in `words`.
bool load_save(platform::Host& host, const SaveChoice& choice, const LoadWords& words,
               data::LoadedSave* save, std::string* message);

/// Loads the chosen save as load_save does and makes its overview, then closes the save's
/// files. False, *overview untouched, with *message set as load_save sets it.
bool load_overview(platform::Host& host, const SaveChoice& choice, const LoadWords& words,
                   report::SaveOverview* overview, std::string* message);

}  // namespace ridedov::driver

#endif  // RIDEDOV_DRIVER_LOAD_OVERVIEW_H_
