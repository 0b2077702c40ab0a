// Which save a run reads, and loading it: shared by every program over the library, so that
// each picks and opens saves by the same rules and reports a failure in the same words.
#ifndef RIDEDOV_DRIVER_SAVE_CHOICE_H_
#define RIDEDOV_DRIVER_SAVE_CHOICE_H_

#include <string>
#include <string_view>

#include "data/save_file.h"
#include "driver/newest_save.h"
#include "platform/host.h"

namespace ridedov::driver {

/// How messages name a save's file: the save number between these, ".\SAVES\RXSAVE5.SAV".
inline constexpr std::string_view kShownPathStart = ".\\SAVES\\RXSAVE";
inline constexpr std::string_view kShownPathEnd = ".SAV";

/// The save's file as messages name it.
std::string shown_save_path(const std::string& number);

/// The save an accepted save number names, as typed: 07 names RXSAVE07.SAV, 5x RXSAVE5x.SAV.
SaveChoice named_save(const std::string& number);

/// Opens the chosen save and the item list and loads the save. On failure returns false and
/// sets *message to the line to print, "<path>: <reason>\n", the path being the save as
/// ".\SAVES\RXSAVE<n>.SAV" or "tessmere.lst".
bool load_chosen_save(platform::Host& host, const SaveChoice& choice, data::LoadedSave* save,
                      std::string* message);

/// As load_chosen_save, with a failure told in a player's words and every file named by its
/// path from `folder`, the game folder as the system names it: "no SAVES folder in /tmp (is it
/// the game's folder? see -C)", "no saved game in /tmp/SAVES" (when `searched`, the choice being
/// the newest save's, found none), "/tmp/game/SAVES/RXSAVE7.SAV: No such file or directory",
/// "/tmp/game/tessmere.lst: No such file or directory"; each ends in a line break.
bool load_save_in_folder(platform::Host& host, const SaveChoice& choice, bool searched,
                         const std::string& folder, data::LoadedSave* save, std::string* message);

}  // namespace ridedov::driver

#endif  // RIDEDOV_DRIVER_SAVE_CHOICE_H_
