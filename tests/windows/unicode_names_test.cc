// Names outside the ANSI code page on Windows: the programs read their arguments from the wide
// command line and open every file by its wide name, so a Cyrillic or CJK folder or file name
// arrives whole. Wine hands the programs arguments decoded in the Unix locale: the runs set a
// UTF-8 one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "harness.h"
#include "support/unprivileged.h"
#include "world.h"

namespace ridedov::cli {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kUtf8Locale = {"LC_ALL=C.UTF-8"};

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class WindowsUnicodeNames : public testing::Test {
 protected:
  void SetUp() override {
    const char* runner = std::getenv("RIDEDOV_RUNNER");
    const char* exe = std::getenv("RIDEDOV_EXE");
    if (runner == nullptr || *runner == '\0' || exe == nullptr || *exe == '\0' ||
        !map_program_known()) {
      RIDEDOV_SKIP("needs RIDEDOV_EXE, RIDEDOV_MAP_EXE and RIDEDOV_RUNNER");
    }
    SaveBuilder save;
    add_landmarks(save);
    save.event(0).giver(5).item(1).destination(3).start_date(5, 0, 1402).deadline(0, 0, 1499);
    fs::create_directories(game());
    write_game(game(), save, standard_items(), "1");
  }

  // A game in a Cyrillic folder inside a CJK one.
  std::string game() const { return dir_ / "\u65E5\u672C/\u0414\u043E\u043C"; }

  TempDir dir_;
};

TEST_F(WindowsUnicodeNames, MapOfAGameInACyrillicFolderIntoACjkFileName) {
  struct Case {
    const char* label;
    std::vector<std::string> args;
    std::string written;  // the file, under the test's folder
  };
  const Case kCases[] = {
      {"-C and -o relative, with backslashes",
       {"-C", "\u65E5\u672C\\\u0414\u043E\u043C", "-o", "caf\u00E9-\u65E5\u672C.html", "1"},
       "caf\u00E9-\u65E5\u672C.html"},
      {"-o inside the game's folder",
       {"-C", game(), "-o", game() + "/\u043A\u0430\u0440\u0442\u0430.json", "--format", "json",
        "1"},
       "\u65E5\u672C/\u0414\u043E\u043C/\u043A\u0430\u0440\u0442\u0430.json"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    const RunResult run = run_map_env(dir_.path(), c.args, kUtf8Locale);
    EXPECT_EQ("", run.err);
    EXPECT_EQ(kExitOk, run.status);
    EXPECT_NE(std::string::npos, read_file(dir_ / c.written).find("Copper Ewer")) << c.written;
  }
}

TEST_F(WindowsUnicodeNames, AMessageNamesTheFolderAsTyped) {
  // Letters that the message sanitizer passes to a pipe, none of them in the ANSI code page.
  const RunResult run =
      run_map_env(dir_.path(), {"-C", "\u0434\u043E\u043C\u043E\u0439"}, kUtf8Locale);
  EXPECT_EQ(
      "ridedov-map: cannot use the game directory '\u0434\u043E\u043C\u043E\u0439': No such file "
      "or directory\n",
      run.err);
  EXPECT_EQ(1, run.status);
}

TEST_F(WindowsUnicodeNames, ReportOfAGameInACyrillicFolder) {
  const RunResult run = run_program_env(game(), {"1"}, kUtf8Locale);
  EXPECT_EQ(0u, run.out.find("Quests for RXSAVE1.SAV")) << run.out;
  EXPECT_NE(std::string::npos, run.out.find("Copper Ewer")) << run.out;
  EXPECT_EQ(kExitOk, run.status);
}

}  // namespace
}  // namespace ridedov::cli
