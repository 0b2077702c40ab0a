// The one sanitizer of messages: the outside bytes in a message line (a path, a file name, a
// save number, an option's value) shown so that no terminal takes any of them as a control, and
// as readable as the terminal they go to allows.
#ifndef RIDEDOV_TEXT_MESSAGE_TEXT_H_
#define RIDEDOV_TEXT_MESSAGE_TEXT_H_

#include <string>
#include <string_view>

namespace ridedov::text {

/// Where a message goes, which decides what is harmless there.
enum class MessageMode {
  /// A pipe or a file, which may end on any terminal: every control byte (is_control_byte) as
  /// '?', and a well-formed UTF-8 character any of whose bytes is one as a single '?'.
  kAnyTerminal,
  /// A terminal whose locale is UTF-8: the text decoded, each well-formed character as it is
  /// but the controls C0, DEL, C1 (U+0080 to U+009F) and the bidirectional controls (U+061C,
  /// U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069) as '?', and each byte of malformed
  /// UTF-8 as '?'.
  kUtf8Terminal,
  /// A terminal in a single-byte character set: byte by byte, C0, DEL and 0x80 to 0x9F as '?'.
  kSingleByteTerminal,
};

/// Appends the outside bytes to *out as `mode` shows them. No byte that some terminal of the
/// mode takes as a control is left, a line feed included.
void append_message_text(MessageMode mode, std::string_view outside, std::string* out);

}  // namespace ridedov::text

#endif  // RIDEDOV_TEXT_MESSAGE_TEXT_H_
