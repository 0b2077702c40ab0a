// The names of the save files: their folder and a numbered save's file name. Every program and
// view names a save through these.
#ifndef RIDEDOV_PLATFORM_SAVE_NAMES_H_
#define RIDEDOV_PLATFORM_SAVE_NAMES_H_

#include <string>
#include <string_view>

namespace ridedov::platform {

inline constexpr std::string_view kSavesFolder = "SAVES";
inline constexpr std::string_view kSavePrefix = "RXSAVE";
inline constexpr std::string_view kSaveSuffix = ".SAV";

/// "RXSAVE" + number + ".SAV", the number text as typed ("07" gives "RXSAVE07.SAV").
std::string save_file_name(std::string_view number);

}  // namespace ridedov::platform

#endif  // RIDEDOV_PLATFORM_SAVE_NAMES_H_
