// The first argument: usage text, range message, and the save number text taken as typed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "harness.h"
#include "world.h"

namespace ridedov::cli {
namespace {

const char kUsage[] =
    "\nUSAGE RIDEDOV <n>\n"
    "\n Where <n> is the saved game number.\n"
    "For example,  RIDEDOV 2\n"
    "will display the current quests in RXSAVE2.SAV\n"
    "NOTE: If you do not specify <n>, your most recent (by DOS date & time)\n"
    "saved game will be reported.\n";
const char kRange[] = "\nSaved game number must be between 0 and 99\n";

// The number goes in exactly as typed, so "07" must come back as RXSAVE07.SAV and not as
// RXSAVE7.SAV. The backslashes are part of the expected text, whatever separator the tests use for
// their own folders.
std::string not_found(const std::string& number) {
  return ".\\SAVES\\RXSAVE" + number +
         ".SAV: No such file or directory\nNo file selected - exiting\n";
}

TEST(Arguments, RefusedArgumentsPrintUsage) {
  struct Case {
    std::vector<std::string> args;
    bool range_message;
    int status;
  };
  // The rows fall into three groups. A leading '?' gives the usage with kExitOk, whatever follows
  // it. A value outside 0 to 99 puts the range message before the usage. The others have a value
  // in range but do not start with a digit: " 5" is refused with the usage alone, " 100" with both
  // texts.
  const Case kCases[] = {
      {{"?"}, false, kExitOk},
      {{"?x", "5"}, false, kExitOk},
      {{"?5"}, false, kExitOk},
      {{"? 5"}, false, kExitOk},
      {{"?", "?"}, false, kExitOk},
      {{"100"}, true, kExitUsage},
      {{"-1"}, true, kExitUsage},
      {{"+100"}, true, kExitUsage},
      {{"-5"}, true, kExitUsage},
      {{"100", "x"}, true, kExitUsage},
      {{" 100"}, true, kExitUsage},  // blanks and tabs before the number are skipped
      {{"\t -3"}, true, kExitUsage},
      {{" +100"}, true, kExitUsage},
      {{"150abc"}, true, kExitUsage},  // the digits up to the first other character count
      {{"99999999999999999999999999999999999999999999"}, true, kExitUsage},
      {{"0000000000000000000000000000000000000000000100"}, true, kExitUsage},
      {{"-99999999999999999999999999999999999999999999"}, true, kExitUsage},
      {{"+5"}, false, kExitUsage},
      {{"-0"}, false, kExitUsage},
      {{"+0"}, false, kExitUsage},
      {{"abc"}, false, kExitUsage},
      {{""}, false, kExitUsage},
      {{"", "5"}, false, kExitUsage},
      {{" 5"}, false, kExitUsage},
      {{"\t5"}, false, kExitUsage},
      {{"x5"}, false, kExitUsage},
      {{"-"}, false, kExitUsage},
      {{"--5"}, false, kExitUsage},    // one sign only: no digits follow it, value 0
      {{"\n100"}, false, kExitUsage},  // no other white space is skipped: value 0
  };
  TempDir dir;
  SaveBuilder save;
  save.first_text("Wrongly accepted");
  // Saves 0 and 5 exist so that an argument wrongly taken by its value, such as "abc" as 0 or "+5"
  // as 5, would open a real game and print its text instead of the usage.
  write_game(dir.path(), save, standard_items(), "0");
  write_game(dir.path(), save, standard_items(), "5");
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    expect_run(dir.path(), c.args, std::string(c.range_message ? kRange : "") + kUsage, c.status);
  }
}

TEST(Arguments, AcceptedArgumentsBuildThePathAsTyped) {
  const std::string kLongZeros = std::string(100, '0') + "7";
  // Each entry starts with a digit and has a value in range, so it is accepted with its tail. The
  // percent signs must come out unchanged, which fails if the name is ever used as a format
  // string. kLongZeros has the value 7 but 101 characters, all of which must reach the path.
  const std::vector<std::string> kNumbers = {"0",    "99",   "5x",      "07",      "00",
                                             "0005", "5abc", "5%s",     "5%n%n%s", "9 9",
                                             "5?",   "1\\",  kLongZeros};
  TempDir dir;
  standard_items().write_to(dir.path());
  for (const std::string& number : kNumbers) {
    SCOPED_TRACE(number);
    expect_run(dir.path(), {number}, not_found(number), kExitNoFile);
  }
  // In a SAVES folder too; a name longer than any file name can be is simply not there.
  std::filesystem::create_directory(dir.path() + "/SAVES");
  // The second name has 301 characters before the prefix and extension are added. The system may
  // refuse it for another reason than an absent file, yet the message and status must be the same.
  for (const std::string& number : {std::string("5x"), "5" + std::string(300, 'x')}) {
    SCOPED_TRACE(number);
    expect_run(dir.path(), {number}, not_found(number), kExitNoFile);
  }
}

TEST(Arguments, AcceptedArgumentOpensItsOwnFileAndShowsItsText) {
  const std::vector<std::string> kNumbers = {"5x", "07", "00", "0005", "5abc", "5%s"};
  TempDir dir;
  standard_items().write_to(dir.path());
  // The decoys catch a number that was changed on its way to the path: "0005" read as a value
  // opens 5, and cut to three characters it opens 000. Either mistake prints "Wrong".
  SaveBuilder wrong;
  wrong.first_text("Wrong");
  // Files that a save number cut short or read as a value would name.
  for (const char* decoy : {"5", "7", "0", "000", "5ab"}) wrong.write_to(dir.path(), decoy);
  SaveBuilder right;
  right.first_text("Right");
  for (const std::string& number : kNumbers) right.write_to(dir.path(), number);
  for (const std::string& number : kNumbers) {
    SCOPED_TRACE(number);
    // The empty second text leaves two blanks behind "Right", and the header's second value is
    // printed one higher, so a stored 0 shows as 1.
    expect_run(dir.path(), {number}, "Quests for RXSAVE" + number + ".SAV Right  0/1/0  0\n\n",
               kExitOk);
  }
}

TEST(Arguments, SecondArgumentOfAnyContentSwitchesOnVerboseMode) {
  TempDir dir;
  write_game(dir.path(), SaveBuilder());
  const std::string dump = "\nevents que: 0\n\n";
  expect_run(dir.path(), {"5"}, blank_header(), kExitOk);
  // Only the presence of a second argument counts. A '?' here does not ask for the usage, an empty
  // string still switches the dump on, and 100 is not checked against the range.
  expect_run(dir.path(), {"5", "?"}, dump + blank_header(), kExitOk);
  expect_run(dir.path(), {"5", ""}, dump + blank_header(), kExitOk);
  expect_run(dir.path(), {"5", "100", "abc"}, dump + blank_header(), kExitOk);
}

}  // namespace
}  // namespace ridedov::cli
