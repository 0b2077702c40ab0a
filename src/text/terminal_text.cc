#include "text/terminal_text.h"

#include "text/cp437.h"

namespace ridedov::text {

namespace {

// C0, DEL and C1.
bool is_control(unsigned char byte) { return byte < 0x20 || (byte >= 0x7F && byte <= 0x9F); }

void append_byte(TextMode mode, unsigned char byte, std::string* out) {
  switch (mode) {
    case TextMode::kRaw:
      out->push_back(static_cast<char>(byte));
      break;
    case TextMode::kUtf8:
      // Byte 0 has no glyph of its own; the game's screen showed it blank.
      append_utf8(byte == 0 ? U' ' : cp437_glyph(byte), out);
      break;
    case TextMode::kSafeBytes:
      out->push_back(is_control(byte) ? '?' : static_cast<char>(byte));
      break;
  }
}

}  // namespace

void append_shown(TextMode mode, std::string_view stored, std::string* out) {
  if (mode == TextMode::kRaw) {
    out->append(stored);
    return;
  }
  out->reserve(out->size() + (mode == TextMode::kUtf8 ? 3 : 1) * stored.size());
  for (const char c : stored) append_byte(mode, static_cast<unsigned char>(c), out);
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
