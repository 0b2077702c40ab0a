#include "platform/entry_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ridedov::platform {
namespace {

TEST(EqualIgnoringAsciiCase, FoldsOnlyAsciiLetters) {
  struct Case {
    const char* a;
    const char* b;
    bool want;
  };
  const Case kCases[] = {
      {"RXSAVE5.SAV", "rxsave5.sav", true},
      {"Tessmere.LST", "tESSMERE.lst", true},
      {"", "", true},
      {"SAVES", "SAVE", false},
      {"@", "`", false},  // 0x40 and 0x60 differ by the case bit but are not letters
      {"[", "{", false},
      {"\xC4", "\xE4", false},  // letters of an 8-bit code page are not folded
      {"a1", "A2", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << '"' << c.a << "\" vs \"" << c.b << '"');
    EXPECT_EQ(c.want, equal_ignoring_ascii_case(c.a, c.b));
    EXPECT_EQ(c.want, equal_ignoring_ascii_case(c.b, c.a));
  }
}

TEST(PickEntry, ExactNameElseFirstInByteOrder) {
  const std::vector<std::string> names = {"saves",        "SAVES", "Saves", "tessmere.lst",
                                          "TESSMERE.LST", "a\\b",  "x"};
  struct Case {
    const char* wanted;
    int want;
  };
  const Case kCases[] = {
      {"saves", 0},  // exact, though a case variant sorts before it
      {"Saves", 2},  // exact, listed after other variants
      {"sAVES", 1},  // no exact: "SAVES" is first in byte order, not first listed
      {"Tessmere.lst", 4},
      {"y", -1},
      // A separator names nothing, even where an entry holds one.
      {"a\\b", -1},
      {"x/", -1},
      {"", -1},
      {".", -1},
      {"..", -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.wanted);
    EXPECT_EQ(c.want, pick_entry(names, c.wanted));
  }
}

TEST(PickEntry, ByteOrderTreatsHighBytesAsLarge) {
  // As signed chars 0xC3 would sort before 'A'; as bytes it sorts after.
  const std::vector<std::string> names = {"\xC3x", "ax", "Ax"};
  EXPECT_EQ(2, pick_entry(names, "AX"));
}

}  // namespace
}  // namespace ridedov::platform
