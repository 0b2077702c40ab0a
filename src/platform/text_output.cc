/*
 * Matches charset names to text modes and writes message lines to a C stream, giving failures as
 * errno values.
 */
#include "platform/text_output.h"

#include <cerrno>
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

int write_message_text(std::FILE* stream, text::MessageMode mode, std::string_view line) {
  std::string text;
  text::append_message_text(mode, line, &text);
  text += '\n';
  // Cleared so that a stale value from an earlier call is not returned as this write's failure.
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
  // The flush comes first, so it runs even after a short write; ferror also fails the line for an
  // error earlier output left.
  if (std::fflush(stream) == 0 && written && std::ferror(stream) == 0) return 0;
  return errno != 0 ? errno : EIO;
}

}  // namespace ridedov::platform
