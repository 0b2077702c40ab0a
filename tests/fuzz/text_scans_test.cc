#include "fuzz/text_scans.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ridedov::fuzz {
namespace {

bool control_the_long_way(unsigned char byte, bool c1) {
  return byte != '\n' && (byte < 0x20 || byte == 0x7F || (c1 && byte >= 0x80 && byte <= 0x9F));
}

// The scans go eight bytes at a time: every byte value, at every place in and around a word,
// and at the text's end, is found as the byte-by-byte rule finds it.
TEST(TextScans, EveryByteAtEveryPlace) {
  for (int value = 0; value < 256; ++value) {
    const auto byte = static_cast<unsigned char>(value);
    for (std::size_t length = 1; length <= 19; ++length) {
      for (std::size_t at = 0; at < length; ++at) {
        std::string text(length, 'a');
        text[at] = static_cast<char>(byte);
        SCOPED_TRACE(testing::Message() << "byte " << value << " at " << at << " of " << length);
        for (const bool c1 : {false, true}) {
          EXPECT_EQ(control_the_long_way(byte, c1),
                    has_terminal_control(text.data(), text.size(), c1));
        }
        // One byte alone is clean UTF-8 when it is ASCII and no control but tab or line feed.
        EXPECT_EQ(byte < 0x80 && (byte >= 0x20 || byte == '\t' || byte == '\n') && byte != 0x7F,
                  clean_utf8(text.data(), text.size()));
      }
    }
  }
}

TEST(TextScans, Utf8Sequences) {
  const struct {
    const char* text;
    bool clean;
  } kCases[] = {
      {"plain ASCII, long enough for words \t\n", true},
      {"K\xC3\xA4lberg \xE2\x97\x99 \xF0\x9F\x98\x80", true},
      {"\xC2\x85 is C1 written in UTF-8, still well-formed", true},
      {"an overlong \xC0\xAF form", false},
      {"cut short \xE2\x97", false},
      {"a lone \x80 continuation", false},
      {"past U+10FFFF \xF5\x80\x80\x80", false},
  };
  for (const auto& c : kCases) {
    const std::string text = c.text;
    EXPECT_EQ(c.clean, clean_utf8(text.data(), text.size())) << text;
  }
}

TEST(TextScans, TagsCountedWhereverTheyStand) {
  const char* const kTags[] = {"<tr>", "<tr class=\"x\">", "<g"};
  const std::string page = "<tr><td><tr class=\"x\"><g><tr><g class=\"q\"><t";
  std::size_t counts[3];
  count_tags(page.data(), page.size(), kTags, 3, counts);
  EXPECT_EQ(2u, counts[0]);
  EXPECT_EQ(1u, counts[1]);
  EXPECT_EQ(2u, counts[2]);
  // A tag in every place of a word, and texts of whole words with none; no byte past the end
  // is read (the copy below has no terminating NUL).
  for (std::size_t at = 0; at <= 16; ++at) {
    std::string text = std::string(at, 'x') + "<g" + std::string(16 - at, 'y');
    const std::vector<char> bytes(text.begin(), text.end());
    count_tags(bytes.data(), bytes.size(), kTags, 3, counts);
    EXPECT_EQ(1u, counts[2]) << at;
    const std::vector<char> none(at * 8, 'z');
    count_tags(none.data(), none.size(), kTags, 3, counts);
    EXPECT_EQ(0u, counts[0] + counts[1] + counts[2]) << at;
  }
}

TEST(TextScans, TerminalFormsAgainstTheStoredText) {
  Glyph glyphs[256];
  for (int byte = 0; byte < 256; ++byte) glyphs[byte] = {{static_cast<char>(byte)}, 1};
  glyphs[static_cast<unsigned char>('\n')] = {{'@', '@'}, 2};
  const std::string stored = "ab\ncd";
  // A stored line feed may stay one, or show as its glyph; any other byte as its glyph.
  for (const std::string& shown : {std::string("ab\ncd"), std::string("ab@@cd")}) {
    EXPECT_TRUE(glyph_for_glyph(stored.data(), stored.size(), shown.data(), shown.size(), glyphs))
        << shown;
  }
  for (const std::string& shown :
       {std::string("ab\ncd\n"), std::string("ab@cd"), std::string("ab")}) {
    EXPECT_FALSE(glyph_for_glyph(stored.data(), stored.size(), shown.data(), shown.size(), glyphs))
        << shown;
  }
  const std::string raw =
      "a\x1b"
      "b\x85"
      "c";
  EXPECT_TRUE(byte_for_byte_but_controls(raw.data(), "a?b?c", 5));
  EXPECT_FALSE(byte_for_byte_but_controls(raw.data(), "a?b??", 5));
}

}  // namespace
}  // namespace ridedov::fuzz
