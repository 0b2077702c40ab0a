// Search keys of names: a place's name as the game stores it, or a text a player types, folded
// so that "Muhwald", "MÜHWALD" and "Mühwald" are the same key. The rules agree with the page's
// search and sorting, which compare letters by their base and ignore case.
#ifndef RIDEDOV_TEXT_FOLD_H_
#define RIDEDOV_TEXT_FOLD_H_

#include <string>
#include <string_view>

namespace ridedov::text {

/// Appends the folded form of one code point to *out, in UTF-8: letters in lower case and
/// without their accents (ä, Ä, á and à give "a"), ß gives "ss", æ "ae", œ "oe", ĳ "ij", þ "th",
/// ª "a", º "o", ƒ "f", ⁿ "n", µ "μ", Greek capitals their small letters and ς "σ"; combining
/// accents (U+0300 to U+036F) give nothing; every other code point stays as it is.
void append_folded(char32_t code_point, std::string* out);

/// The search key of a name as stored: each byte its glyph in the game's character set
/// (cp437_glyph), folded. The caller cuts the name at its NUL; a NUL byte folds to a NUL.
std::string fold_stored_name(std::string_view cp437_bytes);

/// The search key of a UTF-8 text: each character folded. A byte that is no part of
/// well-formed UTF-8 stands for the game's glyph of that byte, so a name typed in the game's
/// own character set folds as the stored one does.
std::string fold_typed_text(std::string_view utf8);

}  // namespace ridedov::text

#endif  // RIDEDOV_TEXT_FOLD_H_
