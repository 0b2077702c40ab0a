// Escapers, one per output format. Their input is UTF-8 (the game's texts after the CP437
// conversion); bytes that are no well-formed UTF-8, and characters the format cannot hold,
// come out as U+FFFD, so no input can break the file or add markup to it.
#ifndef RIDEDOV_MAP_ESCAPE_H_
#define RIDEDOV_MAP_ESCAPE_H_

#include <string>
#include <string_view>

namespace ridedov::map {

/// Appends text for XML and HTML element content and quoted attribute values: & < > " ' as
/// references, a carriage return as &#13;, and every character XML 1.0 does not allow (NUL and
/// the other C0 controls except tab and newline, U+007F to U+009F, U+FFFE, U+FFFF) as U+FFFD.
void xml_text(std::string_view utf8, std::string* out);
std::string xml_text(std::string_view utf8);

/// Appends a JSON string, quotes included: " and \ escaped, controls as \n, \t or \u00XX,
/// and < > & U+2028 U+2029 as \u escapes too, so the string is safe inside an HTML script.
void json_string(std::string_view utf8, std::string* out);
std::string json_string(std::string_view utf8);

/// The game's bytes up to the first NUL (or the whole view), as CP437 glyphs in UTF-8.
std::string game_text(std::string_view bytes);

/// xml_text(game_text(bytes)) and json_string(game_text(bytes)) in one pass, without the text
/// in between: for the names the views write by the thousand.
void xml_game_text(std::string_view bytes, std::string* out);
void json_game_string(std::string_view bytes, std::string* out);

/// Every one of the game's bytes, NUL included, as its glyph escaped for XML: the same as
/// xml_text(text::cp437_to_utf8(bytes)), in one pass that copies runs of plain ASCII at once.
void xml_glyphs(std::string_view bytes, std::string* out);
/// The same for the inside of a JSON string, without its quotes: json_string's escapes.
void json_glyphs(std::string_view bytes, std::string* out);

/// The room a writer at a pointer takes: kGlyphEscapeRoom bytes for each byte of its text (the
/// longest escaped glyph, "&quot;" or "\u001b"), and kGlyphEscapeSlack more, as each is copied
/// as 8 bytes.
inline constexpr std::size_t kGlyphEscapeRoom = 6;
inline constexpr std::size_t kGlyphEscapeSlack = 2;
/// xml_glyphs and json_glyphs written at p, which has that room; the end of what they wrote.
char* put_xml_glyphs(std::string_view bytes, char* p);
char* put_json_glyphs(std::string_view bytes, char* p);

}  // namespace ridedov::map

#endif  // RIDEDOV_MAP_ESCAPE_H_
