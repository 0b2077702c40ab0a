/*
 * Checks how ConsoleText decodes good and bad UTF-8, then that the result doesn't depend on where
 * the input is cut. The table fixes the output for text given in one piece through whole(), and
 * the cut test takes whole() as its reference. A converter holds bytes between calls, so each case
 * and each pair of cuts starts with a fresh one.
 */
#include "text/console_text.h"

#include <gtest/gtest.h>

#include <string>

namespace ridedov::text {
namespace {

std::u16string whole(const std::string& utf8) {
  ConsoleText text;
  std::u16string out;
  text.convert(utf8, &out);
  text.finish(&out);
  return out;
}

TEST(ConsoleText, ConvertsUtf8ToUtf16WithCrLfLineEnds) {
  struct Case {
    const char* name;
    std::string utf8;
    std::u16string want;
  };
  // A bad sequence uses up one byte and the next is judged afresh, so E0 80 AF gives three U+FFFD,
  // while E2 86 cut at the end gives one, from finish.
  const Case kCases[] = {
      {"ascii", "Holt5 (north of Holt3)", u"Holt5 (north of Holt3)"},
      {"line feeds", "a\n\nb\r\n", u"a\r\n\r\nb\r\r\n"},
      {"two bytes", "K\xC3\xA4lberg", u"K\u00E4lberg"},
      {"three bytes", "\xE2\x86\x90[31m", u"\u2190[31m"},
      {"four bytes", "\xF0\x9F\x98\x80!", u"\xD83D\xDE00!"},
      {"highest", "\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},
      {"stray continuation", "a\x80z", u"a\xFFFDz"},
      {"overlong slash", "\xC0\xAF", u"\xFFFD\xFFFD"},
      {"overlong three", "\xE0\x80\xAF", u"\xFFFD\xFFFD\xFFFD"},
      {"surrogate", "\xED\xA0\x80", u"\xFFFD\xFFFD\xFFFD"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", u"\xFFFD\xFFFD\xFFFD\xFFFD"},
      {"lead cut by ascii",
       "\xE2\x86"
       "A",
       u"\xFFFD\xFFFD"
       u"A"},
      {"cut at the end", "ab\xE2\x86", u"ab\xFFFD"},
      {"bytes never used", "\xFE\xFF", u"\xFFFD\xFFFD"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.want, whole(c.utf8));
  }
}

TEST(ConsoleText, PiecesCutAnywhereGiveWhatTheWholeGives) {
  const std::string utf8 =
      "Quests \xC3\xA9\xE2\x86\x90\n\xF0\x9F\x98\x80x\xE2\x94\x82\x80\xC3\xE2\x82\xAC\n";
  const std::u16string want = whole(utf8);
  for (std::size_t cut = 0; cut <= utf8.size(); ++cut) {
    // Equal cuts make empty pieces, which must leave a held sequence as it is.
    for (std::size_t cut2 = cut; cut2 <= utf8.size(); ++cut2) {
      SCOPED_TRACE(testing::Message() << "cuts at " << cut << " and " << cut2);
      ConsoleText text;
      std::u16string got;
      text.convert(utf8.substr(0, cut), &got);
      text.convert(utf8.substr(cut, cut2 - cut), &got);
      text.convert(utf8.substr(cut2), &got);
      text.finish(&got);
      ASSERT_EQ(want, got);
    }
  }
  // Two cuts make three pieces at most; single bytes spread F0 9F 98 80 over four calls, with
  // three bytes held before the last.
  ConsoleText text;
  std::u16string got;
  for (const char c : utf8) text.convert(std::string(1, c), &got);
  text.finish(&got);
  EXPECT_EQ(want, got);
}

TEST(ConsoleText, FinishEndsACutSequenceOnlyOnce) {
  ConsoleText text;
  std::u16string out;
  text.convert("a\xE2", &out);
  // E2 is held without output, since 86 90 could still complete it.
  EXPECT_EQ(u"a", out);
  text.finish(&out);
  text.finish(&out);
  EXPECT_EQ(u"a\xFFFD", out);
  text.convert("\x86\x90", &out);  // continuations after the end are strays
  EXPECT_EQ(u"a\xFFFD\xFFFD\xFFFD", out);
}

}  // namespace
}  // namespace ridedov::text
