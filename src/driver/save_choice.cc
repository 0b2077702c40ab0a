/*
 * Turns a save number into the file to read and the path to show; an empty number leaves the
 * choice to choose_newest_save, through the host.
 */
#include "driver/save_choice.h"

#include "platform/save_names.h"

namespace ridedov::driver {

SaveChoice named_save(const std::string& number) {
  return {number, platform::save_file_name(number)};
}

SaveChoice choose_save(platform::Host& host, const std::string& number) {
  return number.empty() ? choose_newest_save(host) : named_save(number);
}

std::string shown_save_path(const std::string& number) {
  return std::string(kShownSavesFolder) + platform::save_file_name(number);
}

}  // namespace ridedov::driver
