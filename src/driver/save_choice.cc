#include "driver/save_choice.h"

namespace ridedov::driver {

SaveChoice named_save(const std::string& number) { return {number, "RXSAVE" + number + ".SAV"}; }

std::string shown_save_path(const std::string& number) {
  return std::string(kShownPathStart) + number + std::string(kShownPathEnd);
}

bool load_chosen_save(platform::Host& host, const SaveChoice& choice, data::LoadedSave* save,
                      std::string* message) {
  return data::load_save(host, {"SAVES", choice.file_name}, shown_save_path(choice.number), save,
                         message);
}

}  // namespace ridedov::driver
