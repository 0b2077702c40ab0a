#include "text/fold.h"

#include <gtest/gtest.h>

#include <string>

#include "text/cp437.h"

namespace ridedov::text {
namespace {

TEST(Fold, StoredNamesFoldToTheirBaseLetters) {
  struct Case {
    const char* stored;  // CP437 bytes
    const char* key;
  };
  const Case kCases[] = {
      {"M\x81hwald", "muhwald"},  // ü
      {"M\x9Ahwald", "muhwald"},  // Ü
      {"\x8E\x99\x9A", "aou"},    // Ä Ö Ü
      {"Gro\xE1"
       "feld",
       "grossfeld"},                                     // ß
      {"\x82\x90\x8A\x88\x89", "eeeee"},                 // é É è ê ë
      {"\x87\x80\xA4\xA5", "ccnn"},                      // ç Ç ñ Ñ
      {"\x91\x92", "aeae"},                              // æ Æ
      {"\x98\xA6\xA7\x9F\xFC", "yaofn"},                 // ÿ ª º ƒ ⁿ
      {"\xA0\xA1\xA2\xA3\x85\x8D\x95\x97", "aiouaiou"},  // á í ó ú à ì ò ù
      {"\x86\x8F\x83\x8C\x93\x96", "aaaiou"},            // å Å â î ô û
      {"\xE2\xE4\xE8\xEA", "\u03B3\u03C3\u03C6\u03C9"},  // Γ Σ Φ Ω
      {"\xE6", "\u03BC"},                                // µ
      {"Old Fen-2", "old fen-2"},                        // signs and digits stay
      {"\x01\xB3", "\u263A\u2502"},                      // symbols stay as their glyphs
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(c.key, fold_stored_name(c.stored));
  }
}

TEST(Fold, TypedTextFoldsAsTheStoredName) {
  struct Case {
    const char* typed;  // UTF-8
    const char* key;
  };
  const Case kCases[] = {
      {"MÜHWALD", "muhwald"},
      {"Mu\u0308hwald", "muhwald"},  // a combining diaeresis, as some keyboards send it
      {"GROSSFELD", "grossfeld"},
      {"Großfeld", "grossfeld"},
      {"Æbelø Þorn", "aebelo thorn"},
      {"Łódź Œuvre Ĳssel", "lodz oeuvre ijssel"},
      {"ĉĐĝħıĵĸŀŉőŗşŧűŵŸžſ", "cdghijklnorstuwyzs"},  // each run's last of Latin Extended-A
      {"ΣΟΦΟΣ", "\u03C3\u03BF\u03C6\u03BF\u03C3"},
      {"\u03C2", "\u03C3"},
      {"a\u00D7b\u00F7c", "a\u00D7b\u00F7c"},  // × and ÷ are no letters
      {"M\x81hwald", "muhwald"},               // a byte of no UTF-8 character: the game's ü
      {"\xC3", "\u251C"},       // a lead byte cut short is the game's glyph of that byte
      {"\xC0\x80", "\u2514c"},  // an overlong form is two bytes of the game's own: └ and Ç
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(c.key, fold_typed_text(c.typed));
  }
}

// Every stored name folds as the same name typed in UTF-8 does, so that any place can be
// named by typing what the map shows.
TEST(Fold, EveryGlyphTypedFoldsAsItsByte) {
  for (int b = 1; b < 256; ++b) {
    SCOPED_TRACE(testing::Message() << "byte " << b);
    const std::string byte(1, static_cast<char>(b));
    EXPECT_EQ(fold_stored_name(byte), fold_typed_text(cp437_to_utf8(byte)));
    EXPECT_EQ(fold_stored_name(byte), fold_typed_text(fold_stored_name(byte)));
  }
}

}  // namespace
}  // namespace ridedov::text
