// Which save a run reads when a number names it, and how ridedov's messages name its file:
// shared by every program over the library, so that each picks saves by the same rules.
#ifndef RIDEDOV_DRIVER_SAVE_CHOICE_H_
#define RIDEDOV_DRIVER_SAVE_CHOICE_H_

#include <string>
#include <string_view>

#include "driver/newest_save.h"
#include "platform/host.h"

namespace ridedov::driver {

/// How ridedov's messages name the folder of the saves: the save's file name follows.
inline constexpr std::string_view kShownSavesFolder = ".\\SAVES\\";

/// The save's file as ridedov's messages name it, ".\SAVES\RXSAVE5.SAV".
std::string shown_save_path(const std::string& number);

/// The save an accepted save number names, as typed: 07 names RXSAVE07.SAV, 5x RXSAVE5x.SAV.
SaveChoice named_save(const std::string& number);

/// The save a run reads: for an empty number the newest (choose_newest_save), else the one an
/// accepted save number names.
SaveChoice choose_save(platform::Host& host, const std::string& number);

}  // namespace ridedov::driver

#endif  // RIDEDOV_DRIVER_SAVE_CHOICE_H_
