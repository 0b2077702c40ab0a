/*
 * Checks the width sums, the line breaks and the font heights against numbers worked out by hand.
 * Widths are mostly taken at size 2048, where scaling changes nothing and the spare quarter is
 * 512, so table entries show up directly. The wrapping cases go through wrapped, which also checks
 * each line's width.
 */
#include "map/text_metrics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ridedov::map {
namespace {

TEST(TextWidth, AdvancesPlusAQuarterOfTheSize) {
  EXPECT_EQ(27, text_width("", 110)) << "the spare quarter alone";
  // 'i' is 569/2048 em and 'W' 2025/2048: at 2048 tenths the units are the tenths.
  EXPECT_EQ(569 + 512, text_width("i", 2048));
  // Two characters still get a single spare quarter.
  EXPECT_EQ(2025 + 569 + 512, text_width("Wi", 2048));
  EXPECT_LT(text_width("iii", 110), text_width("WWW", 110));
}

TEST(TextWidth, TheBoldFaceIsWiderAndItsWideCharactersAsWideAsADash) {
  EXPECT_EQ(2259 + 512, text_width("W", 2048, Weight::kBold));
  EXPECT_EQ(2048 + 512, text_width("\xE2\x80\x94", 2048, Weight::kBold));
  // Runs over all 95 table entries; equality is allowed because some, such as '+' at 1716, are the
  // same in both faces.
  for (char c = ' '; c <= '~'; ++c) {
    const std::string one(1, c);
    EXPECT_GE(text_width(one, 2048, Weight::kBold), text_width(one, 2048)) << c;
  }
}

TEST(TextWidth, ACharacterOutsideAsciiCountsOnceAndWide) {
  // U+00E9 in two bytes, U+2190 in three, a stray continuation byte, and a control.
  EXPECT_EQ(1700 + 512, text_width("\xC3\xA9", 2048));
  EXPECT_EQ(1700 + 512, text_width("\xE2\x86\x90", 2048));
  EXPECT_EQ(512, text_width("\x80", 2048)) << "a stray continuation byte adds nothing";
  // A control character is a single byte below the table's first entry, so it counts as wide.
  EXPECT_EQ(1700 + 512, text_width("\x07", 2048));
}

// The lines wrap_text cuts, as text, each within the room.
std::vector<std::string> wrapped(std::string_view text, Tenths room) {
  std::vector<std::string> lines;
  for (const TextSpan& line : wrap_text(text, 120, room)) {
    const std::string_view words = text.substr(line.begin, line.end - line.begin);
    // The one-byte exception lets through a lone character wider than the room.
    EXPECT_TRUE(text_width(words, 120) <= room || line.end - line.begin == 1) << words;
    lines.emplace_back(words);
  }
  return lines;
}

TEST(WrapText, LinesBreakAtBlanksAndCutOnlyAWordTooWideForALine) {
  struct Case {
    const char* text;
    const char* room_of;  // the room: this text's width
    std::vector<std::string> lines;
  };
  // In the "WWWWWWWW ii" case the room is 593 + 30 = 623; a sixth W would need 741, so the word is
  // cut after five, and "WWW ii" fits at 490.
  const Case kCases[] = {
      {"Old Mill (NE)", "Old Mill (NE)", {"Old Mill (NE)"}},
      {"", "", {""}},
      {"Old Mill (NE), Saltreach (W)", "Old Mill (NE), Salt", {"Old Mill (NE),", "Saltreach (W)"}},
      {"a  b   c", "a  b", {"a  b", "c"}},
      {"one two three four", "one two", {"one two", "three", "four"}},
      {"  lead word", "  lead", {"  lead", "word"}},
      {"WWWWWWWW ii", "WWWWW", {"WWWWW", "WWW ii"}},
      {"\xC3\xA9\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9", {"\xC3\xA9\xC3\xA9", "\xC3\xA9"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    // The room is measured at size 120, as in wrapped, and equals a line's exact width in several
    // cases, so a fit must include equality.
    EXPECT_EQ(c.lines, wrapped(c.text, text_width(c.room_of, 120)));
  }
  // A room of 10 is below even the spare 30.
  EXPECT_EQ((std::vector<std::string>{"W", "W"}), wrapped("WW", 10))
      << "a character wider than the room takes a line alone";
}

TEST(TextHeight, AscentAndDescentScaleWithTheSize) {
  // Integer division drops the half: 110 * 95 / 100 is 104.5, and the descent 27.5.
  EXPECT_EQ(104, ascent_of(110));
  EXPECT_EQ(27, descent_of(110));
  EXPECT_EQ(114, ascent_of(120));
}

}  // namespace
}  // namespace ridedov::map
