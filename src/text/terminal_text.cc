#include "text/terminal_text.h"

#include "text/cp437.h"

namespace ridedov::text {

namespace {

// The length of the well-formed UTF-8 character that starts text, or 0 when none does.
std::size_t utf8_length(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 0;
  unsigned char low = 0x80;   // the second byte's range rules out overlong forms, surrogates
  unsigned char high = 0xBF;  // and code points past U+10FFFF
  if (lead >= 0xC2 && lead <= 0xDF) {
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
  for (std::size_t i = 1; i < length; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (i == 1 ? c < low || c > high : (c & 0xC0) != 0x80) return 0;
  }
  return length;
}

// One byte as `mode` shows it; returns the end.
char* put_byte(TextMode mode, unsigned char byte, char* out) {
  if (mode == TextMode::kUtf8) {
    // Byte 0 has no glyph of its own; the game's screen showed it blank. Every glyph lies below
    // U+10000: three bytes at most.
    const char32_t glyph = byte == 0 ? U' ' : cp437_glyph(byte);
    if (glyph < 0x80) {
      *out++ = static_cast<char>(glyph);
    } else if (glyph < 0x800) {
      *out++ = static_cast<char>(0xC0 | (glyph >> 6));
      *out++ = static_cast<char>(0x80 | (glyph & 0x3F));
    } else {
      *out++ = static_cast<char>(0xE0 | (glyph >> 12));
      *out++ = static_cast<char>(0x80 | ((glyph >> 6) & 0x3F));
      *out++ = static_cast<char>(0x80 | (glyph & 0x3F));
    }
    return out;
  }
  *out++ = mode == TextMode::kSafeBytes && is_control_byte(byte) ? '?' : static_cast<char>(byte);
  return out;
}

void append_byte(TextMode mode, unsigned char byte, std::string* out) {
  char shown[kMaxShownBytes];
  out->append(shown, static_cast<std::size_t>(put_byte(mode, byte, shown) - shown));
}

}  // namespace

bool is_control_byte(unsigned char byte) { return byte < 0x20 || (byte >= 0x7F && byte <= 0x9F); }

void append_message_text(std::string_view outside, std::string* out) {
  std::size_t at = 0;
  while (at < outside.size()) {
    // A character whose bytes a single-byte terminal would partly obey goes as one '?'.
    const std::size_t length = utf8_length(outside.substr(at));
    if (length > 1) {
      bool holds_control = false;
      for (std::size_t i = at; i < at + length; ++i) {
        holds_control = holds_control || is_control_byte(static_cast<unsigned char>(outside[i]));
      }
      if (holds_control) {
        out->push_back('?');
      } else {
        out->append(outside.substr(at, length));
      }
      at += length;
      continue;
    }
    const char c = outside[at++];
    out->push_back(is_control_byte(static_cast<unsigned char>(c)) ? '?' : c);
  }
}

char* put_shown(TextMode mode, std::string_view stored, char* out) {
  for (const char c : stored) out = put_byte(mode, static_cast<unsigned char>(c), out);
  return out;
}

void append_shown(TextMode mode, std::string_view stored, std::string* out) {
  if (mode == TextMode::kRaw) {
    out->append(stored);
    return;
  }
  const std::size_t start = out->size();
  out->resize(start + kMaxShownBytes * stored.size());
  char* const begin = out->data() + start;
  out->resize(start + static_cast<std::size_t>(put_shown(mode, stored, begin) - begin));
}

void append_shown_keeping_line_feeds(TextMode mode, std::string_view formatted, std::string* out) {
  for (const char c : formatted) {
    if (c == '\n') {
      out->push_back(c);
    } else {
      append_byte(mode, static_cast<unsigned char>(c), out);
    }
  }
}

}  // namespace ridedov::text
