/*
 * Pins how a charset setting, the terminal flag and the locale's answer combine into a text mode
 * and a message mode, and which charset names count as UTF-8. The terminal flag is passed as a
 * bool and the locale as a lambda, so the results do not hang on the terminal, locale or
 * environment the tests run in. Tables hold the cases, and a trace names the row that fails.
 */
#include "platform/text_output.h"

#include <gtest/gtest.h>

#include <optional>

namespace ridedov::platform {
namespace {

using text::TextMode;

TEST(TextOutput, CharsetSettings) {
  struct Case {
    const char* setting;
    std::optional<TextMode> forced;
  };
  // Letter case is ignored and the hyphen of utf-8 may be missing, but the whole string must
  // match: a blank at either end, or 437 without its cp, forces nothing. Null, empty and unknown
  // settings all give nullopt.
  const Case kCases[] = {
      {nullptr, std::nullopt},    {"", std::nullopt},        {"utf-8", TextMode::kUtf8},
      {"UTF-8", TextMode::kUtf8}, {"Utf8", TextMode::kUtf8}, {"cp437", TextMode::kRaw},
      {"CP437", TextMode::kRaw},  {"latin1", std::nullopt},  {" utf-8", std::nullopt},
      {"utf-8 ", std::nullopt},   {"utf-16", std::nullopt},  {"437", std::nullopt},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.setting == nullptr ? "(unset)" : c.setting);
    EXPECT_EQ(c.forced, forced_text_mode(c.setting));
  }
}

TEST(TextOutput, ModeFromSettingTerminalAndLocale) {
  struct Case {
    const char* setting;
    bool terminal;
    bool utf8_locale;
    TextMode want;
    // True only for a terminal whose setting forces no mode; in the other rows the answer is
    // settled without the locale.
    bool locale_asked;
  };
  const Case kCases[] = {
      {nullptr, true, true, TextMode::kUtf8, true},
      {nullptr, true, false, TextMode::kSafeBytes, true},
      {nullptr, false, true, TextMode::kRaw, false},
      {nullptr, false, false, TextMode::kRaw, false},
      {"unknown", true, false, TextMode::kSafeBytes, true},
      {"unknown", false, true, TextMode::kRaw, false},
      {"utf-8", false, false, TextMode::kUtf8, false},
      {"utf-8", true, false, TextMode::kUtf8, false},
      {"cp437", true, true, TextMode::kRaw, false},
      {"CP437", false, true, TextMode::kRaw, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << (c.setting == nullptr ? "(unset)" : c.setting)
                                    << " terminal " << c.terminal << " utf8 " << c.utf8_locale);
    // Counting the calls, not just noting one, makes the check fail both when the locale is read
    // needlessly and when it is read twice.
    int asked = 0;
    const TextMode got = choose_text_mode(c.setting, c.terminal, [&] {
      ++asked;
      return c.utf8_locale;
    });
    EXPECT_EQ(c.want, got);
    EXPECT_EQ(c.locale_asked ? 1 : 0, asked);
  }
}

// A pipe or a file keeps the one mode that any terminal bears, whatever is set; a terminal
// follows the setting, else its locale.
TEST(TextOutput, MessageModeFromSettingTerminalAndLocale) {
  using text::MessageMode;
  struct Case {
    const char* setting;
    bool terminal;
    bool utf8_locale;
    MessageMode want;
  };
  // On a terminal, utf-8 and cp437 each override a locale that says the opposite, while latin1 is
  // unknown and falls through to the locale.
  const Case kCases[] = {
      {nullptr, true, true, MessageMode::kUtf8Terminal},
      {nullptr, true, false, MessageMode::kSingleByteTerminal},
      {"utf-8", true, false, MessageMode::kUtf8Terminal},
      {"cp437", true, true, MessageMode::kSingleByteTerminal},
      {"latin1", true, true, MessageMode::kUtf8Terminal},
      {nullptr, false, true, MessageMode::kAnyTerminal},
      {"utf-8", false, true, MessageMode::kAnyTerminal},
      {"cp437", false, false, MessageMode::kAnyTerminal},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << (c.setting == nullptr ? "(unset)" : c.setting)
                                    << " terminal " << c.terminal << " utf8 " << c.utf8_locale);
    EXPECT_EQ(c.want, choose_message_mode(c.setting, c.terminal, [&] { return c.utf8_locale; }));
  }
}

TEST(TextOutput, Utf8CharsetNames) {
  for (const char* name : {"UTF-8", "utf-8", "UTF8", "utf8"}) {
    EXPECT_TRUE(is_utf8_charset(name)) << name;
  }
  // The trailing blank must fail, since the name is compared whole and not as a prefix.
  for (const char* name : {"ANSI_X3.4-1968", "ISO-8859-1", "UTF-16", "", "UTF-8 "}) {
    EXPECT_FALSE(is_utf8_charset(name)) << name;
  }
  EXPECT_FALSE(is_utf8_charset(nullptr));
}

}  // namespace
}  // namespace ridedov::platform
