// ridedov-map as a newcomer meets it: what it says when the game is not where it looks, and
// what it does on a terminal.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "harness.h"
#include "support/fixture_text.h"
#include "support/skip.h"
#include "world.h"

namespace ridedov::cli {
namespace {

namespace fs = std::filesystem;

bool under_runner() { return std::getenv("RIDEDOV_RUNNER") != nullptr; }

// A path as the program under test names it: on Windows (run under Wine) with backslashes, and
// a folder the system gives from its drive Z:, which Wine maps to the Unix root.
std::string as_host_names(const std::string& path, bool from_system = false) {
  if (!under_runner()) return path;
  std::string shown = (from_system ? "Z:" : "") + path;
  for (char& c : shown) {
    if (c == '/') c = '\\';
  }
  return shown;
}

class MapForPlayers : public testing::Test {
 protected:
  void SetUp() override {
    if (!map_program_known()) RIDEDOV_SKIP("no ridedov-map to run (RIDEDOV_MAP_EXE)");
  }
};

// Each failure names the folder looked in, as given with -C or as the system names the current
// one, and the file by its path from there; exit 1 and nothing on standard output.
TEST_F(MapForPlayers, MissingGameFilesAreNamedInThePlayersTerms) {
  SaveBuilder save;
  add_landmarks(save);
  TempDir outer;
  const std::string game = outer / "game";
  write_game(game, save);
  const std::string no_items = outer / "no-items";
  write_game(no_items, save);
  fs::remove(no_items + "/tessmere.lst");
  const std::string lower = outer / "lower";
  fs::create_directories(lower + "/saves");
  standard_items().write_to(lower);
  const std::string empty = outer / "empty";
  fs::create_directories(empty + "/SAVES/RXSAVE9.SAV");  // a folder is no saved game
  fixture::write_bytes(empty + "/SAVES/RXSAVE.SAV", text_bytes("no number"));
  const std::string file_saves = outer / "file-saves";
  fs::create_directories(file_saves);
  fixture::write_bytes(file_saves + "/SAVES", text_bytes("a file"));
  const std::string folder_save = outer / "folder-save";
  fs::create_directories(folder_save + "/SAVES/rxsave5.sav");
  standard_items().write_to(folder_save);
  const std::string nothing = outer / "nothing";
  fs::create_directories(nothing);

  const auto shown = [](const std::string& path) { return as_host_names(path); };
  struct Case {
    std::string folder;  // -C
    std::vector<std::string> args;
    std::string err;
  };
  const std::string not_game = " (is it the game's folder? see -C)";
  const Case kCases[] = {
      {nothing, {}, "no SAVES folder in " + shown(nothing) + not_game},
      {nothing + "/", {"5"}, "no SAVES folder in " + shown(nothing) + not_game},
      {file_saves, {}, "no SAVES folder in " + shown(file_saves) + not_game},
      {empty, {}, "no saved game in " + shown(empty + "/SAVES")},
      {lower, {}, "no saved game in " + shown(lower + "/saves")},
      {game, {"7"}, shown(game + "/SAVES/RXSAVE7.SAV") + ": No such file or directory"},
      {game, {"5x"}, shown(game + "/SAVES/RXSAVE5x.SAV") + ": No such file or directory"},
      {lower, {"7"}, shown(lower + "/saves/RXSAVE7.SAV") + ": No such file or directory"},
      {folder_save, {"5"}, shown(folder_save + "/SAVES/rxsave5.sav") + ": Is a directory"},
      {no_items, {}, shown(no_items + "/tessmere.lst") + ": No such file or directory"},
      {no_items, {"5"}, shown(no_items + "/tessmere.lst") + ": No such file or directory"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.folder + " " + testing::PrintToString(c.args));
    std::vector<std::string> args = {"-C", c.folder};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult result = run_map(outer.path(), args);
    EXPECT_EQ(kExitNoFile, result.status);
    EXPECT_EQ("ridedov-map: " + c.err + "\n", result.err);
    EXPECT_EQ("", result.out);
  }
  // A relative -C is named as given; without -C the current folder is named as the system
  // names it.
  RunResult result = run_map(outer.path(), {"-C", "nothing"});
  EXPECT_EQ("ridedov-map: no SAVES folder in nothing" + not_game + "\n", result.err);
  result = run_map(nothing, {});
  EXPECT_EQ("ridedov-map: no SAVES folder in " +
                as_host_names(fs::canonical(nothing).string(), true) + not_game + "\n",
            result.err);
  result = run_map(game, {"7"});
  EXPECT_EQ(
      "ridedov-map: " + as_host_names(fs::canonical(game).string() + "/SAVES/RXSAVE7.SAV", true) +
          ": No such file or directory\n",
      result.err);
  // ridedov itself keeps its own words for the same folders.
  EXPECT_EQ(".\\SAVES\\RXSAVE0.SAV: No such file or directory\nNo file selected - exiting\n",
            run_program(nothing, {}).out);
  EXPECT_EQ("tessmere.lst: No such file or directory\nNo file selected - exiting\n",
            run_program(no_items, {"5"}).out);
}

// On a terminal the page would be kilobytes of markup: one line says what to do instead.
TEST_F(MapForPlayers, TerminalGetsAHintInsteadOfThePage) {
  if (under_runner()) RIDEDOV_SKIP("under Wine a pseudo-terminal is a console Wine draws");
  TempDir dir;
  SaveBuilder save;
  add_landmarks(save);
  write_game(dir.path(), save);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, std::vector<std::string>{"--format", "json", "5"}}) {
    SCOPED_TRACE(testing::PrintToString(args));
    const RunResult result = run_program_on_terminal(dir.path(), args, {}, Program::kMap);
    EXPECT_EQ(kExitUsage, result.status);
    EXPECT_EQ("", result.out);
    EXPECT_EQ(
        "ridedov-map: standard output is a terminal: use -o FILE to write the map to a file, or "
        "--open to see it in the web browser\n",
        result.err);
  }
  // Asked for by name, standard output gets the page; a folder that is no game is told first.
  const RunResult asked = run_program_on_terminal(dir.path(), {"-o", "-"}, {}, Program::kMap);
  EXPECT_EQ(kExitOk, asked.status) << asked.err;
  EXPECT_EQ(0u, asked.out.rfind("<!DOCTYPE html>", 0)) << asked.out.substr(0, 80);
  TempDir nothing;
  const RunResult wrong = run_program_on_terminal(nothing.path(), {"-C", "."}, {}, Program::kMap);
  EXPECT_EQ(kExitNoFile, wrong.status);
  EXPECT_EQ("ridedov-map: no SAVES folder in . (is it the game's folder? see -C)\n", wrong.err);
}

}  // namespace
}  // namespace ridedov::cli
