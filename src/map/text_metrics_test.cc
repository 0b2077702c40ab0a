#include "map/text_metrics.h"

#include <gtest/gtest.h>

namespace ridedov::map {
namespace {

TEST(TextWidth, AdvancesPlusAQuarterOfTheSize) {
  EXPECT_EQ(27, text_width("", 110)) << "the spare quarter alone";
  // 'i' is 569/2048 em and 'W' 2025/2048: at 2048 tenths the units are the tenths.
  EXPECT_EQ(569 + 512, text_width("i", 2048));
  EXPECT_EQ(2025 + 569 + 512, text_width("Wi", 2048));
  EXPECT_LT(text_width("iii", 110), text_width("WWW", 110));
}

TEST(TextWidth, ACharacterOutsideAsciiCountsOnceAndWide) {
  // U+00E9 in two bytes, U+2190 in three, a stray continuation byte, and a control.
  EXPECT_EQ(1700 + 512, text_width("\xC3\xA9", 2048));
  EXPECT_EQ(1700 + 512, text_width("\xE2\x86\x90", 2048));
  EXPECT_EQ(512, text_width("\x80", 2048)) << "a stray continuation byte adds nothing";
  EXPECT_EQ(1700 + 512, text_width("\x07", 2048));
}

TEST(TextHeight, AscentAndDescentScaleWithTheSize) {
  EXPECT_EQ(104, ascent_of(110));
  EXPECT_EQ(27, descent_of(110));
  EXPECT_EQ(114, ascent_of(120));
}

}  // namespace
}  // namespace ridedov::map
