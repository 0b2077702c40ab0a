#include "platform/text_output.h"

#include <string>

#include "platform/entry_names.h"

namespace ridedov::platform {

std::optional<text::TextMode> forced_text_mode(const char* setting) {
  if (setting == nullptr) return std::nullopt;
  const std::string value = setting;
  if (equal_ignoring_ascii_case(value, "utf-8") || equal_ignoring_ascii_case(value, "utf8")) {
    return text::TextMode::kUtf8;
  }
  if (equal_ignoring_ascii_case(value, "cp437")) return text::TextMode::kRaw;
  return std::nullopt;
}

bool is_utf8_charset(const char* name) {
  if (name == nullptr) return false;
  const std::string value = name;
  return equal_ignoring_ascii_case(value, "UTF-8") || equal_ignoring_ascii_case(value, "UTF8");
}

}  // namespace ridedov::platform
