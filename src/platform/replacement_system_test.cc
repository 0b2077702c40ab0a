// The naming of a replacement's new file and the retry over names taken, which every system's
// replacement shares.
#include "platform/replacement_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ridedov::platform {
namespace {

// The dot and ".tmp-42-0" take 10 bytes, so a limit of 16 leaves 6 for the name: "abcdefghij"
// keeps "abcdef". After "abcde" the sixth byte would be the first half of the two-byte letter, so
// the cut moves back to 5 and the result has 15 bytes. After "abcd" the letter ends exactly at
// byte 6 and stays.
TEST(TempName, KeepsTheNameWithinTheLimitAndCutsNoCharacter) {
  const std::string a_umlaut = "\xC3\xA4";  // two bytes
  struct Case {
    const char* label;
    std::string name;
    long limit;
    std::string want;
  };
  const Case kCases[] = {
      {"short, whole", "map.html", 255, ".map.html.tmp-42-0"},
      {"cut to the limit", "abcdefghij", 16, ".abcdef.tmp-42-0"},
      {"the cut falls inside a letter", "abcde" + a_umlaut + "xyz", 16, ".abcde.tmp-42-0"},
      {"the cut falls after a letter", "abcd" + a_umlaut + "xyz", 16,
       ".abcd" + a_umlaut + ".tmp-42-0"},
      {"no room left for the name", "abc", 8, "..tmp-42-0"},
      {"no limit given", std::string(300, 'n'), 0, "." + std::string(245, 'n') + ".tmp-42-0"},
      {"a limit above the most", std::string(300, 'n'), 4096,
       "." + std::string(245, 'n') + ".tmp-42-0"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.want, temp_name(c.name, c.limit, 42, 0));
  }
  // The process number comes before the attempt in the suffix; two different values here would
  // show them swapped.
  EXPECT_EQ(".map.html.tmp-7-99", temp_name(std::string("map.html"), 255, 7, 99));
}

TEST(TempName, AUtf16NameIsNeverCutBetweenTheHalvesOfAPair) {
  // The halves are given as two units of their own, so the pair is the same where wchar_t has 32
  // bits.
  const std::wstring pair = {static_cast<wchar_t>(0xD83D), static_cast<wchar_t>(0xDDFA)};
  // 255 units at most: ".", 245 of the name, ".tmp-42-0".
  for (const std::size_t before : {std::size_t{243}, std::size_t{244}}) {
    SCOPED_TRACE(before);
    const std::wstring name = std::wstring(before, L'n') + pair + L"tail";
    const std::wstring made = temp_name(name, 0, 42, 0);
    // With 243 units before it the pair fills places 244 and 245 and just fits. With 244 before it
    // only its first half would fit, so both halves go and the name is one unit shorter than the
    // limit allows.
    const std::size_t kept = before == 243 ? 245 : 244;  // the pair whole, or not at all
    EXPECT_EQ(L"." + name.substr(0, kept) + L".tmp-42-0", made);
    EXPECT_LE(made.size(), kMaxTempName);
  }
}

TEST(MakeUniqueFile, TriesNewNamesOnlyWhileTheNamesAreTaken) {
  struct Case {
    const char* label;
    std::vector<NewFileMade> answers;  // one for each attempt; kNameTaken past the end
    bool want;
    int attempts;
  };
  const Case kCases[] = {
      {"made at once", {NewFileMade::kMade}, true, 1},
      {"made after two names taken",
       {NewFileMade::kNameTaken, NewFileMade::kNameTaken, NewFileMade::kMade},
       true,
       3},
      {"another failure ends the tries",
       {NewFileMade::kNameTaken, NewFileMade::kFailed, NewFileMade::kMade},
       false,
       2},
      {"every name taken", {}, false, 100},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    std::vector<int> tried;
    // Past the end of the answers each name counts as taken, so the case with an empty list runs
    // until make_unique_file gives up by itself, after attempts 0 to 99.
    const bool made = make_unique_file([&](int attempt) {
      tried.push_back(attempt);
      return static_cast<std::size_t>(attempt) < c.answers.size()
                 ? c.answers[static_cast<std::size_t>(attempt)]
                 : NewFileMade::kNameTaken;
    });
    EXPECT_EQ(c.want, made);
    ASSERT_EQ(static_cast<std::size_t>(c.attempts), tried.size());
    // The attempt number is what makes one name differ from the next, so the numbers must rise
    // from 0 without a gap or a repeat.
    for (std::size_t i = 0; i < tried.size(); ++i) EXPECT_EQ(static_cast<int>(i), tried[i]);
  }
}

}  // namespace
}  // namespace ridedov::platform
