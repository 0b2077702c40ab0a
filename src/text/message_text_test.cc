#include "text/message_text.h"

#include <gtest/gtest.h>

#include <string>

#include "text/terminal_text.h"

namespace ridedov::text {
namespace {

constexpr MessageMode kAny = MessageMode::kAnyTerminal;
constexpr MessageMode kUtf8 = MessageMode::kUtf8Terminal;
constexpr MessageMode kSingle = MessageMode::kSingleByteTerminal;

std::string shown(MessageMode mode, const std::string& outside) {
  std::string out = "<";  // appended to, never replaced
  append_message_text(mode, outside, &out);
  return out.substr(1);
}

TEST(MessageText, EachModeShowsWhatItsTerminalCanBear) {
  struct Case {
    std::string outside;
    std::string any;     // to a pipe or a file
    std::string utf8;    // a UTF-8 terminal
    std::string single;  // a single-byte terminal
  };
  const std::string cyrillic = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";  // U+041F...
  const Case kCases[] = {
      {"plain/path.html", "plain/path.html", "plain/path.html", "plain/path.html"},
      {"a\x1b[2J\x07\x7f\n", "a?[2J???", "a?[2J???", "a?[2J???"},
      {std::string("nul\0x", 5), "nul?x", "nul?x", "nul?x"},
      // Characters whose UTF-8 holds a byte of 0x80 to 0x9F: a UTF-8 terminal shows them.
      {cyrillic, "??\xD0\xB8\xD0\xB2\xD0\xB5?", cyrillic,
       "\xD0?\xD1?\xD0\xB8\xD0\xB2\xD0\xB5\xD1?"},
      {"\xE6\x97\xA5\xE6\x9C\xAC", "??", "\xE6\x97\xA5\xE6\x9C\xAC", "\xE6?\xA5\xE6?\xAC"},
      {"\xE2\x82\xAC", "?", "\xE2\x82\xAC", "\xE2?\xAC"},
      {"caf\xC3\xA9", "caf\xC3\xA9", "caf\xC3\xA9", "caf\xC3\xA9"},
      {"\xF0\x9F\x98\x80", "?", "\xF0\x9F\x98\x80", "\xF0???"},
      // C1 as single bytes, and as the UTF-8 of U+0080, U+009B and U+009F.
      {"\x80\x9b"
       "2J\x9f",
       "??2J?", "??2J?", "??2J?"},
      {"\xC2\x80\xC2\x9b"
       "2J\xC2\x9f",
       "??2J?", "??2J?", "\xC2?\xC2?2J\xC2?"},
      // The bidirectional controls, U+202E among them, and the letters beside them.
      {"a\xE2\x80\xAE"
       "b\xD8\x9C\xE2\x80\x8E\xE2\x80\x8F\xE2\x80\xAA\xE2\x81\xA6\xE2\x81\xA9"
       "c\xE2\x81\xAA",
       "a?b??????c?", "a?b??????c\xE2\x81\xAA",
       "a\xE2?\xAE"
       "b\xD8?\xE2??\xE2??\xE2?\xAA\xE2?\xA6\xE2?\xA9"
       "c\xE2?\xAA"},
      // Bytes that start no character: each on its own, a '?' on a UTF-8 terminal.
      {"\xC2", "\xC2", "?", "\xC2"},
      {"\xC2?\xE2\x82", "\xC2?\xE2?", "????", "\xC2?\xE2?"},
      {"\xC0\x9b\xED\xA0\x80\xFF", "\xC0?\xED\xA0?\xFF", "??????", "\xC0?\xED\xA0?\xFF"},
      {"", "", "", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.outside));
    EXPECT_EQ(c.any, shown(kAny, c.outside));
    EXPECT_EQ(c.utf8, shown(kUtf8, c.outside));
    EXPECT_EQ(c.single, shown(kSingle, c.outside));
  }
}

// Every pair of bytes, and a cut character after each: no control is left in any mode, and on a
// UTF-8 terminal what is left is well-formed UTF-8 with no C1 character in it.
TEST(MessageText, NoControlIsLeftFromAnyPairOfBytes) {
  std::string pairs;
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) {
      pairs += static_cast<char>(a);
      pairs += static_cast<char>(b);
      pairs += "\xE2";
    }
  }
  for (const MessageMode mode : {kAny, kSingle}) {
    SCOPED_TRACE(static_cast<int>(mode));
    for (const char c : shown(mode, pairs)) {
      ASSERT_FALSE(is_control_byte(static_cast<unsigned char>(c))) << int{c};
    }
  }
  const std::string utf8 = shown(kUtf8, pairs);
  // Shown again, it is the same: nothing malformed or controlling was left to replace.
  EXPECT_EQ(utf8, shown(kUtf8, utf8));
  for (const char c : utf8) ASSERT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F);
}

}  // namespace
}  // namespace ridedov::text
