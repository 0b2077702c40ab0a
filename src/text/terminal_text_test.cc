#include "text/terminal_text.h"

#include <gtest/gtest.h>

#include <string>

#include "text/cp437.h"

namespace ridedov::text {
namespace {

std::string shown(TextMode mode, const std::string& stored) {
  std::string out = "<";  // appended to, never replaced
  append_shown(mode, stored, &out);
  return out;
}

std::string every_byte() {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
  return bytes;
}

TEST(TerminalText, HostileNamesInEachMode) {
  struct Case {
    TextMode mode;
    std::string stored;
    std::string want;
  };
  const Case kCases[] = {
      {TextMode::kUtf8, "\x1b[31mK\x84lberg", "<\u2190[31mK\u00E4lberg"},
      {TextMode::kSafeBytes, "\x1b[31mK\x84lberg", "<?[31mK?lberg"},
      {TextMode::kSafeBytes, "Ca\xA4on \xE1\xFF", "<Ca\xA4on \xE1\xFF"},
      {TextMode::kRaw, "\x1b[31mK\x84lberg", "<\x1b[31mK\x84lberg"},
      // An operating system command that would set the window title, ended by BEL.
      {TextMode::kUtf8, "\x1b]0;x\x07", "<\u2190]0;x\u2022"},
      {TextMode::kSafeBytes, "\x1b]0;x\x07", "<?]0;x?"},
      // The one-byte CSI of single-byte terminals, and DEL.
      {TextMode::kSafeBytes,
       "a\x9b"
       "2Jb\x7f",
       "<a?2Jb?"},
      {TextMode::kUtf8,
       "a\x9b"
       "2Jb\x7f",
       "<a\u00A2"
       "2Jb\u2302"},
      {TextMode::kUtf8, "line\nfeed\r", "<line\u25D9feed\u266A"},
      {TextMode::kSafeBytes, "line\nfeed\r", "<line?feed?"},
      {TextMode::kUtf8, "", "<"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(c.mode) << " " << c.want);
    EXPECT_EQ(c.want, shown(c.mode, c.stored));
  }
}

TEST(TerminalText, EveryByteInEachMode) {
  const std::string bytes = every_byte();
  EXPECT_EQ("<" + bytes, shown(TextMode::kRaw, bytes));
  // Byte 0, which ends every stored text, shows as the blank the game's screen drew for it.
  EXPECT_EQ("< " + cp437_to_utf8(bytes.substr(1)), shown(TextMode::kUtf8, bytes));

  const std::string safe = shown(TextMode::kSafeBytes, bytes);
  ASSERT_EQ(257u, safe.size());
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(testing::Message() << "byte " << b);
    const bool control = b < 0x20 || (b >= 0x7F && b <= 0x9F);
    EXPECT_EQ(control ? '?' : static_cast<char>(b), safe[static_cast<std::size_t>(b) + 1]);
  }
}

TEST(TerminalText, NoControlReachesATerminalInEitherTerminalMode) {
  const std::string bytes = every_byte();
  for (const TextMode mode : {TextMode::kUtf8, TextMode::kSafeBytes}) {
    SCOPED_TRACE(static_cast<int>(mode));
    std::string out;
    append_shown(mode, bytes, &out);
    append_shown_keeping_line_feeds(mode, bytes, &out);
    for (const char c : out) {
      const auto byte = static_cast<unsigned char>(c);
      EXPECT_FALSE(byte < 0x20 && byte != '\n') << int{byte};
      EXPECT_NE(0x7F, byte);
    }
  }
}

TEST(TerminalText, FormattedTextKeepsItsLineFeedsOnly) {
  const std::string formatted = "Get \x1b[1m\xA4 from\n\t\x01\n";
  std::string utf8;
  append_shown_keeping_line_feeds(TextMode::kUtf8, formatted, &utf8);
  EXPECT_EQ("Get \u2190[1m\u00F1 from\n\u25CB\u263A\n", utf8);
  std::string safe;
  append_shown_keeping_line_feeds(TextMode::kSafeBytes, formatted, &safe);
  EXPECT_EQ("Get ?[1m\xA4 from\n??\n", safe);
  std::string raw;
  append_shown_keeping_line_feeds(TextMode::kRaw, formatted, &raw);
  EXPECT_EQ(formatted, raw);
}

TEST(MessageText, ControlsAndCharactersHoldingThemShowAsOneQuestionMark) {
  struct Case {
    std::string outside;
    std::string want;
  };
  const Case kCases[] = {
      {"plain/path.html", "plain/path.html"},
      {"a\x1b[2J\x07\x7f\n", "a?[2J???"},
      {std::string("nul\0x", 5), "nul?x"},
      // C1 as single bytes, and as the UTF-8 of U+0080, U+009B and U+009F.
      {"\x80\x9b"
       "2J\x9f",
       "??2J?"},
      {"\xC2\x80\xC2\x9b"
       "2J\xC2\x9f",
       "??2J?"},
      // Characters pass, unless one of their bytes is C1 (0x9C in U+00DC, 0x86 and 0x90 in
      // U+2190, 0x9F, 0x98 and 0x80 in U+1F600).
      {"K\xC3\xA4lberg \xE4\xB8\xAD \xF0\xA0\xAE\xB7",
       "K\xC3\xA4lberg \xE4\xB8\xAD \xF0\xA0\xAE\xB7"},
      {"\xC3\x9C \xE2\x86\x90 \xF0\x9F\x98\x80", "? ? ?"},
      // Bytes that start no character: each on its own.
      {"\xC2", "\xC2"},
      {"\xC2?\xE2\x82", "\xC2?\xE2?"},
      {"\xC0\x9b\xED\xA0\x80\xFF", "\xC0?\xED\xA0?\xFF"},
      {"", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.outside));
    std::string out = "<";
    append_message_text(c.outside, &out);
    EXPECT_EQ("<" + c.want, out);
  }
}

TEST(MessageText, NoControlByteIsLeftFromAnyPairOfBytes) {
  std::string pairs;
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) {
      pairs += static_cast<char>(a);
      pairs += static_cast<char>(b);
      pairs += "\xE2";  // a cut three-byte character after each pair
    }
  }
  std::string out;
  append_message_text(pairs, &out);
  for (const char c : out) EXPECT_FALSE(is_control_byte(static_cast<unsigned char>(c))) << int{c};
}

}  // namespace
}  // namespace ridedov::text
