#include "platform/save_names.h"

namespace ridedov::platform {

std::string save_file_name(std::string_view number) {
  std::string name;
  name.reserve(kSavePrefix.size() + number.size() + kSaveSuffix.size());
  name.append(kSavePrefix).append(number).append(kSaveSuffix);
  return name;
}

}  // namespace ridedov::platform
