/*
 * Checks the three text modes on crafted names, on all 256 byte values and on formatted text with
 * line feeds. The helpers feed the cases: shown runs append_shown behind a "<" already in the
 * string, and every_byte supplies each value once, in order. Expected strings for whole names
 * therefore start with "<".
 */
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
  // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
  // never end.
  for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
  return bytes;
}

TEST(TerminalText, HostileNamesInEachMode) {
  struct Case {
    TextMode mode;
    std::string stored;
    std::string want;
  };
  // Some literals are split because a hex escape takes in every hex digit after it: "\x9b2" would
  // be read as one escape.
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
  // 256 bytes at one byte each, plus the leading "<", which is also why byte b is found at index b
  // + 1 below.
  ASSERT_EQ(257u, safe.size());
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(testing::Message() << "byte " << b);
    // The ranges are written out instead of calling is_control_byte, so a mistake there cannot
    // hide itself here.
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
    // Bytes 0x80 to 0x9F are not checked, since kUtf8 output rightly holds them as continuation
    // bytes: U+2190, shown for ESC, is 0xE2 0x86 0x90. A line feed is let through because the
    // second call keeps it.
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
  // In kRaw this function still goes byte by byte through put_byte, unlike append_shown, which
  // copies the text whole; the result must be unchanged all the same.
  std::string raw;
  append_shown_keeping_line_feeds(TextMode::kRaw, formatted, &raw);
  EXPECT_EQ(formatted, raw);
}

}  // namespace
}  // namespace ridedov::text
