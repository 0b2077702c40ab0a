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
/// bytes: with kRaw (the sink's mode is kRaw, known where it is called) put_field itself, at
/// most Longest bytes; else as `mode` shows it, at most text::kMaxShownBytes * Longest bytes.
template <std::size_t Longest, bool kRaw>
inline char* put_name(char* out, const char* name, text::TextMode mode) {
  if constexpr (kRaw) {
    static_cast<void>(mode);
    return put_field<Longest>(out, name);
  } else {
    std::size_t length = 0;
    while (length < Longest && name[length] != '\0') ++length;
    return text::put_shown(mode, std::string_view(name, length), out);
  }
}

}  // namespace ridedov::report

#endif  // RIDEDOV_REPORT_NAME_APPEND_H_
