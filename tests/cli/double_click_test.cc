// A run started by a double-click in Explorer: a console that holds the program alone. Under
// Wine a pseudo-terminal on standard input and output is such a console; on a POSIX host it is
// a terminal like any other, where nothing may change.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "harness.h"
#include "support/fixture_text.h"
#include "support/skip.h"
#include "world.h"

namespace ridedov::cli {
namespace {

namespace fs = std::filesystem;

const std::string kPrompt = "Press any key to close this window.";
constexpr int kTimeoutMs = 120 * 1000;  // Wine starts slowly on a loaded machine

void write_demo(const std::string& dir) {
  fixture::GameDirectory game;
  std::string error;
  ASSERT_TRUE(fixture::parse_description_file(RIDEDOV_DEMO_FIXTURE, &game, &error)) << error;
  ASSERT_TRUE(fixture::write_game_directory(game, dir, &error)) << error;
}

TEST(DoubleClick, TheReportWaitsForAKeyOnlyOnAConsoleOfItsOwn) {
  TempDir dir;
  write_demo(dir.path());
  const RunResult piped = run_program(dir.path(), {"1"});
  ASSERT_EQ(kExitOk, piped.status);
  const ConsoleRun console =
      run_on_console(Program::kRidedov, dir.path(), {"1"}, kPrompt, kTimeoutMs);
  EXPECT_EQ(kExitOk, console.result.status) << console.result.err;
  EXPECT_EQ("", console.result.err);
  if (!under_runner()) {
    EXPECT_FALSE(console.prompted);
    EXPECT_EQ(run_program_on_terminal(dir.path(), {"1"}, {}).out, console.result.out);
    return;
  }
  // Wine draws the console with escape sequences of its own: the report's lines appear in it,
  // the prompt after the last, and the program ends only once a key is typed.
  EXPECT_TRUE(console.prompted) << console.result.out;
  EXPECT_TRUE(console.waited);
  const std::string shown = visible_text(console.result.out, LineFeeds::kKept);
  const std::size_t report_end = shown.rfind("Deliver to Foreign Trader at");
  ASSERT_NE(std::string::npos, shown.find(piped.out.substr(0, piped.out.find('\n')))) << shown;
  ASSERT_NE(std::string::npos, report_end) << shown;
  EXPECT_GT(shown.rfind(kPrompt), report_end);

  // Started by a shell on the same console (cmd /c, as from a Command Prompt): the console holds
  // two processes, and the run ends after the report, with no prompt.
  const std::string runner = std::getenv("RIDEDOV_RUNNER");
  setenv("RIDEDOV_RUNNER", (runner + " cmd /c").c_str(), 1);
  const ConsoleRun shared =
      run_on_console(Program::kRidedov, dir.path(), {"1"}, kPrompt, kTimeoutMs);
  setenv("RIDEDOV_RUNNER", runner.c_str(), 1);
  EXPECT_EQ(kExitOk, shared.result.status) << shared.result.err;
  EXPECT_FALSE(shared.prompted);
  EXPECT_NE(
      std::string::npos,
      visible_text(shared.result.out, LineFeeds::kKept).rfind("Deliver to Foreign Trader at"));
}

TEST(DoubleClick, TheMapWithoutArgumentsOpensTheGameItStandsIn) {
  if (!map_program_known()) RIDEDOV_SKIP("no ridedov-map to run (RIDEDOV_MAP_EXE)");
  TempDir dir;
  write_demo(dir.path());
  const ConsoleRun console = run_on_console(Program::kMap, dir.path(), {}, kPrompt, kTimeoutMs);
  if (!under_runner()) {
    // On a POSIX terminal: the hint, as on any terminal, and no wait.
    EXPECT_FALSE(console.prompted);
    EXPECT_EQ(kExitUsage, console.result.status);
    EXPECT_EQ("", console.result.out);
    return;
  }
  // Started from the build folder, which holds no game: said so, then the prompt. (Opening a
  // real page would start the browser of the machine that runs the tests.)
  const char* exe = std::getenv("RIDEDOV_MAP_EXE");
  ASSERT_NE(nullptr, exe);
  const std::string folder = as_windows_names(fs::absolute(exe).parent_path().string());
  EXPECT_TRUE(console.prompted) << console.result.out;
  EXPECT_TRUE(console.waited);
  EXPECT_EQ(kExitNoFile, console.result.status);
  const std::string said =
      "Drawing the map of the newest save in " + folder + ", for the web browser.";
  // The console is 80 columns wide: the line breaks it makes are not the program's.
  const std::string shown = visible_text(console.result.out, LineFeeds::kDropped);
  EXPECT_NE(std::string::npos, shown.find(said)) << shown;
  EXPECT_GT(shown.rfind(kPrompt), shown.find(said));
  EXPECT_EQ("ridedov-map: no SAVES folder in " + folder + " (is it the game's folder? see -C)\n",
            console.result.err);
}

}  // namespace
}  // namespace ridedov::cli
