/*
 * Wording comes from strerror, copied into a string before a later call can overwrite it.
 */
#include <cstring>

#include "platform/system_error.h"

namespace ridedov::platform {

std::string error_text(int code) { return std::strerror(code); }

void set_error(std::string* error, int code) {
  if (error != nullptr) *error = error_text(code);
}

}  // namespace ridedov::platform
