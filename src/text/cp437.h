// The game's character set: every stored byte as the Unicode glyph the game's screen showed
// for it, and UTF-8 encoding of those glyphs.
#ifndef RIDEDOV_TEXT_CP437_H_
#define RIDEDOV_TEXT_CP437_H_

#include <string>
#include <string_view>

namespace ridedov::text {

/// The glyph of a byte: ASCII for 0x20 to 0x7E, the DOS symbols for the control bytes 0x01 to
/// 0x1F and 0x7F (0x1B is U+2190 LEFTWARDS ARROW), the DOS letters and box drawing for 0x80 to
/// 0xFF. Byte 0 gives U+0000.
char32_t cp437_glyph(unsigned char byte);

/// Appends the UTF-8 encoding of a code point (below U+110000) to *out.
void append_utf8(char32_t code_point, std::string* out);

/// Every byte as its glyph in UTF-8; byte 0 gives a NUL, so callers pass texts cut at their NUL.
std::string cp437_to_utf8(std::string_view bytes);
/// The same, appended to *out.
void append_cp437_as_utf8(std::string_view bytes, std::string* out);

}  // namespace ridedov::text

#endif  // RIDEDOV_TEXT_CP437_H_
