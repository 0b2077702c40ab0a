// Where the report's text goes and how the save's own texts are shown there. A terminal gets
// them readable and harmless, a pipe or a file the bytes as stored, and RIDEDOV_CHARSET can
// force either anywhere. Message lines are shown as the stream they go to can bear them. What
// a stream is, and the locale, is the host's to say (text_output_posix.cc, text_output_win32.cc).
#ifndef RIDEDOV_PLATFORM_TEXT_OUTPUT_H_
#define RIDEDOV_PLATFORM_TEXT_OUTPUT_H_

#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>

#include "text/message_text.h"
#include "text/terminal_text.h"

namespace ridedov::platform {

/// A destination for text other than a C stream, such as a console written through its own
/// interface.
class ByteOutput {
 public:
  virtual ~ByteOutput() = default;
  /// Writes all of the bytes. Returns 0, or the errno value of the failure.
  virtual int write(std::string_view bytes) = 0;
  /// Writes out what is held back, at the end of the text so far. Returns 0 or an errno value.
  virtual int flush() = 0;
};

/// The report's destination: the stream, unless a device is set.
struct TextOutput {
  std::FILE* stream = nullptr;
  std::unique_ptr<ByteOutput> device;
  text::TextMode mode = text::TextMode::kRaw;
};

/// The mode that a RIDEDOV_CHARSET value forces: "utf-8" or "utf8" kUtf8, "cp437" kRaw, in any
/// case of letters. Null (unset), empty and any other value force nothing.
std::optional<text::TextMode> forced_text_mode(const char* setting);

/// The mode for the save's texts: the one `setting` forces, wherever the text goes; else on a
/// terminal kUtf8 when its locale's character set is UTF-8 and kSafeBytes otherwise; else (a
/// pipe, a file) kRaw. `utf8_locale` is asked only for a terminal with nothing forced.
template <typename IsUtf8Locale>
text::TextMode choose_text_mode(const char* setting, bool terminal, IsUtf8Locale utf8_locale) {
  if (const std::optional<text::TextMode> forced = forced_text_mode(setting)) return *forced;
  if (!terminal) return text::TextMode::kRaw;
  return utf8_locale() ? text::TextMode::kUtf8 : text::TextMode::kSafeBytes;
}

/// The mode for messages: on a terminal kUtf8Terminal where choose_text_mode gives kUtf8 (the
/// setting forces it, or nothing is forced and the locale is UTF-8) and kSingleByteTerminal
/// otherwise; anything else (a pipe, a file) kAnyTerminal, whatever is set.
template <typename IsUtf8Locale>
text::MessageMode choose_message_mode(const char* setting, bool terminal,
                                      IsUtf8Locale utf8_locale) {
  if (!terminal) return text::MessageMode::kAnyTerminal;
  return choose_text_mode(setting, true, utf8_locale) == text::TextMode::kUtf8
             ? text::MessageMode::kUtf8Terminal
             : text::MessageMode::kSingleByteTerminal;
}

/// True for a locale's character set name that means UTF-8 ("UTF-8", "utf8", any case).
bool is_utf8_charset(const char* name);

/// Standard output, whose C stream is `stream`: the mode that the environment and what
/// standard output is (a terminal or not) give, and on a console that takes Unicode text a
/// device that writes through that interface. The process's own locale is left as it is.
TextOutput open_standard_output(std::FILE* stream);

/// The mode for messages on `stream`, as choose_message_mode gives it for what the stream is and
/// the environment; a console that takes Unicode text counts as a UTF-8 terminal.
text::MessageMode message_mode(std::FILE* stream);

/// Writes one message line to `stream` and flushes it: `line` (the program's own words and the
/// outside bytes in them) as message_mode(stream) shows it, then a line break; to a console
/// that takes Unicode text through that interface. Returns 0, or the errno value of the failure.
int write_message_line(std::FILE* stream, std::string_view line);

/// Writes `line` as `mode` shows it and a line break to the C stream, and flushes it. Returns 0,
/// or the errno value of the failure (EIO when the stream sets none).
int write_message_text(std::FILE* stream, text::MessageMode mode, std::string_view line);

/// Makes the stream write bytes exactly as given: no line-end translation on hosts that
/// translate (Windows); nothing elsewhere.
void write_bytes_unchanged(std::FILE* stream);

}  // namespace ridedov::platform

#endif  // RIDEDOV_PLATFORM_TEXT_OUTPUT_H_
