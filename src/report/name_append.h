// The save's names in the typed appends of report/append.h, shown in the sink's text mode: as
// stored (put_field) when raw, converted for a terminal otherwise.
#ifndef RIDEDOV_REPORT_NAME_APPEND_H_
#define RIDEDOV_REPORT_NAME_APPEND_H_

#include <cstddef>
#include <string_view>

#include "report/append.h"
#include "text/terminal_text.h"

namespace ridedov::report {

/// The room a line of names needs in `mode`, for a line that takes `raw_room` bytes as stored.
inline constexpr std::size_t room_in_mode(std::size_t raw_room, text::TextMode mode) {
  return mode == text::TextMode::kRaw ? raw_room : raw_room * text::kMaxShownBytes;
}

/// "%s" of a stored name, NUL-ended, of at most Longest bytes in a field of at least Longest
/// bytes, as `mode` shows it. Writes at most Longest bytes when raw, else at most
/// text::kMaxShownBytes * Longest.
template <std::size_t Longest>
inline char* put_name(char* out, const char* name, text::TextMode mode) {
  if (mode == text::TextMode::kRaw) return put_field<Longest>(out, name);
  std::size_t length = 0;
  while (length < Longest && name[length] != '\0') ++length;
  return text::put_shown(mode, std::string_view(name, length), out);
}

}  // namespace ridedov::report

#endif  // RIDEDOV_REPORT_NAME_APPEND_H_
