// A name outside the ANSI code page on a console: ridedov-map.exe double-clicked in a Cyrillic
// folder says which folder it draws, through the console's Unicode interface, so the folder
// shows as its letters whatever the console's code page. Wine draws the console on a
// pseudo-terminal in the Unix locale: the run sets a UTF-8 one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "harness.h"
#include "support/scoped_variable.h"
#include "support/unprivileged.h"
#include "world.h"

namespace ridedov::cli {
namespace {

using fixture::ScopedVariable;

namespace fs = std::filesystem;

const std::string kPrompt = "Press any key to close this window.";
constexpr int kTimeoutMs = 120 * 1000;  // Wine starts slowly on a loaded machine

TEST(WindowsConsoleNames, ADoubleClickInACyrillicFolderNamesIt) {
  const char* runner = std::getenv("RIDEDOV_RUNNER");
  const char* exe = std::getenv("RIDEDOV_MAP_EXE");
  if (runner == nullptr || *runner == '\0' || exe == nullptr || *exe == '\0') {
    RIDEDOV_SKIP("needs RIDEDOV_MAP_EXE and RIDEDOV_RUNNER");
  }
  // The program in a folder of its own that holds no game, so no browser is started.
  TempDir dir;
  const std::string folder = dir / "\u0414\u043E\u043C";
  fs::create_directory(folder);
  fs::copy_file(exe, folder + "/ridedov-map.exe");
  const ScopedVariable copy("RIDEDOV_MAP_EXE", folder + "/ridedov-map.exe");
  const ScopedVariable locale("LC_ALL", "C.UTF-8");
  const ConsoleRun console = run_on_console(Program::kMap, dir.path(), {}, kPrompt, kTimeoutMs);
  EXPECT_TRUE(console.prompted) << console.result.out;
  EXPECT_EQ(kExitNoFile, console.result.status);
  EXPECT_NE(std::string::npos, visible_text(console.result.out, LineFeeds::kDropped)
                                   .find("Drawing the map of the newest save in " +
                                         as_windows_names(folder) + ", for the web browser."))
      << console.result.out;
}

}  // namespace
}  // namespace ridedov::cli
