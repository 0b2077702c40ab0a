#include "text/message_text.h"

#include "text/terminal_text.h"

namespace ridedov::text {

namespace {

// The length of the well-formed UTF-8 character that starts text, or 0 when none does; its code
// point in *code.
std::size_t utf8_length(std::string_view text, char32_t* code) {
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 0;
  unsigned char low = 0x80;   // the second byte's range rules out overlong forms, surrogates
  unsigned char high = 0xBF;  // and code points past U+10FFFF
  if (lead < 0x80) {
    *code = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  *code = lead & (0xFF >> (length + 1));
  for (std::size_t i = 1; i < length; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (i == 1 ? c < low || c > high : (c & 0xC0) != 0x80) return 0;
    *code = (*code << 6) | (c & 0x3F);
  }
  return length;
}

// True for the characters that reorder the text shown around them.
bool is_bidi_control(char32_t code) {
  return code == 0x061C || code == 0x200E || code == 0x200F || (code >= 0x202A && code <= 0x202E) ||
         (code >= 0x2066 && code <= 0x2069);
}

bool holds_control_byte(std::string_view bytes) {
  for (const char c : bytes) {
    if (is_control_byte(static_cast<unsigned char>(c))) return true;
  }
  return false;
}

}  // namespace

void append_message_text(MessageMode mode, std::string_view outside, std::string* out) {
  std::size_t at = 0;
  while (at < outside.size()) {
    char32_t code = 0;
    const std::size_t length =
        mode == MessageMode::kSingleByteTerminal ? 0 : utf8_length(outside.substr(at), &code);
    if (length == 0) {
      // A byte that starts no character, or any byte of a single-byte terminal.
      const char c = outside[at++];
      const bool shown = mode != MessageMode::kUtf8Terminal || static_cast<unsigned char>(c) < 0x80;
      out->push_back(shown && !is_control_byte(static_cast<unsigned char>(c)) ? c : '?');
      continue;
    }
    const std::string_view character = outside.substr(at, length);
    const bool control =
        mode == MessageMode::kUtf8Terminal
            ? code < 0x20 || (code >= 0x7F && code <= 0x9F) || is_bidi_control(code)
            : holds_control_byte(character);
    if (control) {
      out->push_back('?');
    } else {
      out->append(character);
    }
    at += length;
  }
}

}  // namespace ridedov::text
