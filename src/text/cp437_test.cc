/*
 * Pins the glyphs of sample bytes, then sweeps bytes 1 to 255 for what must hold whatever the
 * glyph: it is no control character, and the length of its UTF-8 fits the lead byte.
 */
#include "text/cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace ridedov::text {
namespace {

TEST(Cp437, GlyphsOfControlAsciiAndHighBytes) {
  struct Case {
    unsigned char byte;
    const char* utf8;
  };
  const Case kCases[] = {{0x01, "\u263A"}, {0x1B, "\u2190"}, {0x0A, "\u25D9"}, {0x20, " "},
                         {0x41, "A"},      {0x7E, "~"},      {0x7F, "\u2302"}, {0x80, "\u00C7"},
                         {0x94, "\u00F6"}, {0x9E, "\u20A7"}, {0xB3, "\u2502"}, {0xE1, "\u00DF"},
                         {0xFE, "\u25A0"}, {0xFF, "\u00A0"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "byte " << int{c.byte});
    EXPECT_EQ(c.utf8, cp437_to_utf8(std::string(1, static_cast<char>(c.byte))));
  }
}

TEST(Cp437, EveryByteBut0GivesOneValidNonControlCharacter) {
  // Starts at 1 because byte 0 gives U+0000, which the range check below would reject.
  for (int b = 1; b < 256; ++b) {
    SCOPED_TRACE(testing::Message() << "byte " << b);
    const char32_t glyph = cp437_glyph(static_cast<unsigned char>(b));
    // The bound U+10000 keeps the UTF-8 to three bytes, so the length below needs no four-byte
    // case.
    EXPECT_TRUE(glyph >= 0x20 && !(glyph >= 0x7F && glyph < 0xA0) && glyph < 0x10000);
    const std::string utf8 = cp437_to_utf8(std::string(1, static_cast<char>(b)));
    // Lead byte announces the length; continuation bytes follow.
    const auto lead = static_cast<unsigned char>(utf8[0]);
    // U+2190 has lead E2, so 3; U+00F6 has lead C3, so 2.
    const std::size_t want = lead < 0x80 ? 1 : lead >= 0xE0 ? 3 : 2;
    ASSERT_EQ(want, utf8.size());
    for (std::size_t i = 1; i < utf8.size(); ++i) {
      EXPECT_EQ(0x80, static_cast<unsigned char>(utf8[i]) & 0xC0);
    }
  }
}

}  // namespace
}  // namespace ridedov::text
