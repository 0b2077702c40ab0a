/*
 * Converts stored bytes for a pipe, a file or a terminal, each byte on its own and with no state
 * between calls. put_byte decides the form, and the other functions differ in where they write and
 * how they treat a line feed. Escape sequences are not parsed: outside kRaw, ESC becomes a glyph
 * or '?' and the rest stays as plain characters.
 */
#include "text/terminal_text.h"

#include "text/cp437.h"

namespace ridedov::text {

namespace {

// One byte as `mode` shows it; returns the end.
char* put_byte(TextMode mode, unsigned char byte, char* out) {
  if (mode == TextMode::kUtf8) {
    // Byte 0 has no glyph of its own; the game's screen showed it blank. Every glyph lies below
    // U+10000: three bytes at most.
    const char32_t glyph = byte == 0 ? U' ' : cp437_glyph(byte);
    // Byte 0x84 is U+00E4, which takes the two-byte branch and gives 0xC3 0xA4.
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

char* put_shown(TextMode mode, std::string_view stored, char* out) {
  for (const char c : stored) out = put_byte(mode, static_cast<unsigned char>(c), out);
  return out;
}

void append_shown(TextMode mode, std::string_view stored, std::string* out) {
  if (mode == TextMode::kRaw) {
    out->append(stored);
    return;
  }
  // Grown to the worst case first, because put_shown checks no bounds, then cut to what was
  // written. The pointer is taken after the resize, which may move the storage; for the same
  // reason `stored` must not view *out.
  const std::size_t start = out->size();
  out->resize(start + kMaxShownBytes * stored.size());
  char* const begin = out->data() + start;
  out->resize(start + static_cast<std::size_t>(put_shown(mode, stored, begin) - begin));
}

void append_shown_keeping_line_feeds(TextMode mode, std::string_view formatted, std::string* out) {
  for (const char c : formatted) {
    // Tested before conversion, which would make it U+25D9 in kUtf8 and '?' in kSafeBytes.
    if (c == '\n') {
      out->push_back(c);
    } else {
      append_byte(mode, static_cast<unsigned char>(c), out);
    }
  }
}

}  // namespace ridedov::text
