// How the save's own texts are shown where the report goes: as stored for a pipe or a file,
// and for a terminal in a form that reads right and can never drive it (no control byte of a
// crafted save ever reaches a terminal as a control).
#ifndef RIDEDOV_TEXT_TERMINAL_TEXT_H_
#define RIDEDOV_TEXT_TERMINAL_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace ridedov::text {

enum class TextMode {
  kRaw,   ///< the bytes as stored
  kUtf8,  ///< every byte as its glyph in UTF-8, control bytes included; 0 as a blank
  /// The bytes as stored, but the control bytes 0x00 to 0x1F and 0x7F as '?', and 0x80 to
  /// 0x9F as well: a terminal in a single-byte character set takes those as controls (0x9B
  /// starts a sequence as ESC [ does).
  kSafeBytes,
};

/// The most bytes one stored byte is shown as, in any mode.
inline constexpr std::size_t kMaxShownBytes = 3;

/// True for the bytes that some terminal takes as a control: C0 (0x00 to 0x1F), DEL (0x7F), and
/// C1 (0x80 to 0x9F), which a terminal in a single-byte character set obeys. Messages are shown
/// by message_text.h.
bool is_control_byte(unsigned char byte);

/// Writes a stored text at `out` as `mode` shows it and returns the end: at most
/// kMaxShownBytes bytes for each stored byte.
char* put_shown(TextMode mode, std::string_view stored, char* out);

/// Appends a stored text to *out as `mode` shows it.
void append_shown(TextMode mode, std::string_view stored, std::string* out);

/// As append_shown, for text formatted as a whole from the program's own text and stored texts:
/// line feeds stay line feeds, every other byte is shown as append_shown shows it.
void append_shown_keeping_line_feeds(TextMode mode, std::string_view formatted, std::string* out);

}  // namespace ridedov::text

#endif  // RIDEDOV_TEXT_TERMINAL_TEXT_H_
