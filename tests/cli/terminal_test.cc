// The save's texts on a terminal: as glyphs in UTF-8 under a UTF-8 locale, as stored with
// their controls as '?' under any other, and as stored to a pipe; RIDEDOV_CHARSET forces one.
// Terminal cases run the program on a pseudo-terminal, which under a loader for another host's
// executable may be that host's console instead (and are left out there).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"
#include "world.h"

namespace ridedov::cli {
namespace {

// Texts that would colour, clear and retitle a terminal, around letters of the game's
// character set: 0x82 e acute, 0x94 o umlaut, 0x81 u umlaut, 0x84 a umlaut, 0xA4 n tilde, and
// 0x9B, the cent sign, which a single-byte terminal takes as the start of a control sequence.
void write_hostile_game(const std::string& dir, const std::string& number = "5") {
  SaveBuilder save;
  for (int s = 0; s < 92; ++s) {
    const std::string name = s == 3   ? "K\x84lberg\x1b[2J"
                             : s == 4 ? "\x9b"
                                        "2JS\xA4o"
                                      : landmark_name(s);
    save.location(s, s % 10 * 100 + 50, s / 10 * 100 + 50, name);
  }
  save.first_text("R\x82gine\x1b[31m")
      .second_text("M\x94rwald\x1b]0;owned\x07")
      .header(3, 4, 1420, 17);
  save.event(0)
      .giver(5)
      .item(1)
      .destination(3)
      .delivery_place(4)
      .start_date(5, 0, 1402)
      .deadline(0, 0, 1499);
  ItemListBuilder items;
  items.item(1, "Sp\x81rkrug\x1b[5m");
  write_game(dir, save, items, number);
}

const std::string kAsStored =
    "Quests for RXSAVE5.SAV R\x82gine\x1b[31m M\x94rwald\x1b]0;owned\x07 3/5/1420  17\n\n"
    "Get Sp\x81rkrug\x1b[5m from K\x84lberg\x1b[2J (no limit from 1402/01/05)\n"
    "Deliver to Pharmacist at \x9b"
    "2JS\xA4o\n\n";
const std::string kGlyphs =
    "Quests for RXSAVE5.SAV R\u00E9gine\u2190[31m M\u00F6rwald\u2190]0;owned\u2022 3/5/1420  17\n\n"
    "Get Sp\u00FCrkrug\u2190[5m from K\u00E4lberg\u2190[2J (no limit from 1402/01/05)\n"
    "Deliver to Pharmacist at \u00A2"
    "2JS\u00F1o\n\n";
const std::string kSafe =
    "Quests for RXSAVE5.SAV R?gine?[31m M?rwald?]0;owned? 3/5/1420  17\n\n"
    "Get Sp?rkrug?[5m from K?lberg?[2J (no limit from 1402/01/05)\n"
    "Deliver to Pharmacist at ?2JS\xA4o\n\n";

// The case's own variables, and every other locale variable cleared, so that only the case's
// count.
std::vector<std::string> locale_env(const std::vector<std::string>& env) {
  std::vector<std::string> all = env;
  for (const std::string name : {"LC_ALL=", "LC_CTYPE=", "LANG=", "RIDEDOV_CHARSET="}) {
    bool given = false;
    for (const std::string& entry : env) given = given || entry.rfind(name, 0) == 0;
    if (!given) all.push_back(name);
  }
  return all;
}

struct Case {
  const char* label;
  std::vector<std::string> env;
  const std::string* want;
};

TEST(TerminalNames, OnAPseudoTerminalByLocaleAndSetting) {
  const Case kCases[] = {
      {"UTF-8 locale", {"LC_ALL=C.UTF-8"}, &kGlyphs},
      {"UTF-8 from LANG", {"LANG=C.UTF-8"}, &kGlyphs},
      {"UTF-8 from LC_CTYPE", {"LC_CTYPE=C.UTF-8"}, &kGlyphs},
      {"C locale", {"LC_ALL=C"}, &kSafe},
      {"no locale set", {}, &kSafe},
      {"LC_ALL over LANG", {"LC_ALL=C", "LANG=C.UTF-8"}, &kSafe},
      {"a locale the system lacks", {"LC_ALL=qq_QQ.UTF-8"}, &kSafe},
      {"forced cp437", {"LC_ALL=C.UTF-8", "RIDEDOV_CHARSET=cp437"}, &kAsStored},
      {"forced utf-8", {"LC_ALL=C", "RIDEDOV_CHARSET=UTF-8"}, &kGlyphs},
      {"unknown setting ignored", {"LC_ALL=C", "RIDEDOV_CHARSET=latin1"}, &kSafe},
  };
  TempDir dir;
  write_hostile_game(dir.path());
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    const RunResult result = run_program_on_terminal(dir.path(), {"5"}, locale_env(c.env));
    EXPECT_EQ(*c.want, result.out);
    EXPECT_EQ(kExitOk, result.status);
    EXPECT_EQ("", result.err);
  }
}

TEST(PipedNames, AsStoredUnlessForced) {
  const Case kCases[] = {
      {"UTF-8 locale", {"LC_ALL=C.UTF-8"}, &kAsStored},
      {"C locale", {"LC_ALL=C"}, &kAsStored},
      {"empty setting", {"LC_ALL=C.UTF-8", "RIDEDOV_CHARSET="}, &kAsStored},
      {"forced cp437", {"RIDEDOV_CHARSET=CP437"}, &kAsStored},
      {"forced utf-8", {"RIDEDOV_CHARSET=utf-8"}, &kGlyphs},
      {"forced utf8", {"LC_ALL=C", "RIDEDOV_CHARSET=utf8"}, &kGlyphs},
  };
  TempDir dir;
  write_hostile_game(dir.path());
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    const RunResult result = run_program_through_pipe(dir.path(), {"5"}, locale_env(c.env));
    EXPECT_EQ(*c.want, result.out);
    EXPECT_EQ(kExitOk, result.status);
    EXPECT_EQ("", result.err);
  }
}

// No byte that a terminal would take as a control: C0 but the line feed, DEL, and in the
// single-byte mode C1 as well.
void expect_no_controls(const std::string& out, bool single_byte) {
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto byte = static_cast<unsigned char>(out[i]);
    const bool control = (byte < 0x20 && byte != '\n') || byte == 0x7F ||
                         (single_byte && byte >= 0x80 && byte <= 0x9F);
    ASSERT_FALSE(control) << "byte " << int{byte} << " at " << i << " of:\n" << out;
  }
}

TEST(TerminalNames, TheEventDumpAndAFileNamesSaveNumberAreShownToo) {
  TempDir dir;
  // The only save, found by the search, has a number that is a control sequence.
  write_hostile_game(dir.path(), "\x1b[");
  for (const bool utf8 : {true, false}) {
    SCOPED_TRACE(utf8 ? "UTF-8" : "C");
    const std::vector<std::string> env = locale_env({utf8 ? "LC_ALL=C.UTF-8" : "LC_ALL=C"});
    const RunResult listing = run_program_on_terminal(dir.path(), {}, env);
    EXPECT_EQ(kExitOk, listing.status);
    EXPECT_EQ(0u, listing.out.find(utf8 ? "Quests for RXSAVE\u2190[.SAV R\u00E9gine"
                                        : "Quests for RXSAVE?[.SAV R?gine"))
        << listing.out;
    expect_no_controls(listing.out, !utf8);

    // The typed number of a save that is not there, in the failure line.
    const RunResult missing = run_program_on_terminal(dir.path(), {"7\x1b", "v"}, env);
    EXPECT_EQ(std::string(".\\SAVES\\RXSAVE") + (utf8 ? "7\u2190" : "7?") +
                  ".SAV: No such file or directory\nNo file selected - exiting\n",
              missing.out);
  }
  TempDir numbered;
  write_hostile_game(numbered.path());
  for (const bool utf8 : {true, false}) {
    SCOPED_TRACE(utf8 ? "UTF-8" : "C");
    const RunResult dump = run_program_on_terminal(
        numbered.path(), {"5", "v"}, locale_env({utf8 ? "LC_ALL=C.UTF-8" : "LC_ALL=C"}));
    EXPECT_EQ(kExitOk, dump.status);
    EXPECT_NE(std::string::npos, dump.out.find(utf8 ? "from: \u00A2"
                                                      "2JS\u00F1o to: K\u00E4lberg\u2190[2J"
                                                    : "from: ?2JS\xA4o to: K?lberg?[2J"))
        << dump.out;
    expect_no_controls(dump.out, !utf8);
  }
}

TEST(TerminalNames, TheProgramsOwnTextIsTheSameOnATerminal) {
  TempDir dir;
  write_hostile_game(dir.path());
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"?"}, {"100"}, {"x"}, {"6"}}) {
    SCOPED_TRACE(args[0]);
    const std::string piped = run_program_through_pipe(dir.path(), args, locale_env({})).out;
    ASSERT_FALSE(piped.empty());
    for (const char* locale : {"LC_ALL=C.UTF-8", "LC_ALL=C"}) {
      SCOPED_TRACE(locale);
      EXPECT_EQ(piped, run_program_on_terminal(dir.path(), args, locale_env({locale})).out);
    }
  }
}

}  // namespace
}  // namespace ridedov::cli
