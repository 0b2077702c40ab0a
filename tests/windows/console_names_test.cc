// A name outside the ANSI code page on a console: ridedov-map.exe double-clicked in a Cyrillic
// folder says which folder it draws, through the console's Unicode interface, so the folder
// shows as its letters whatever the console's code page. Wine draws the console on a
// pseudo-terminal in the Unix locale: the run sets a UTF-8 one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "harness.h"
#include "support/unprivileged.h"
#include "world.h"

namespace ridedov::cli {
namespace {

namespace fs = std::filesystem;

const std::string kPrompt = "Press any key to close this window.";
constexpr int kTimeoutMs = 120 * 1000;  // Wine starts slowly on a loaded machine

// Sets an environment variable for as long as the object lives, then restores it.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value) : name_(name) {
    const char* old = std::getenv(name);
    had_old_ = old != nullptr;
    if (had_old_) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedVariable() {
    if (had_old_) {
      setenv(name_, old_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  bool had_old_ = false;
  std::string old_;
};

// The text a terminal shows for what it received: Wine draws a console with escape sequences,
// a blank often as "cursor forward"; every other sequence, CR and LF are left out (the console
// is 80 columns wide: the line breaks it makes are not the program's).
std::string visible_text(const std::string& bytes) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' || bytes[i] == '\n') continue;
    if (bytes[i] != '\x1b' || i + 1 >= bytes.size() || bytes[i + 1] != '[') {
      text += bytes[i];
      continue;
    }
    std::size_t end = i + 2;
    while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E)) ++end;
    if (end < bytes.size() && bytes[end] == 'C') {
      const std::string count = bytes.substr(i + 2, end - i - 2);
      text.append(count.empty() ? 1 : static_cast<std::size_t>(std::stoi(count)), ' ');
    }
    i = end;
  }
  return text;
}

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
  std::string windows_folder = "Z:" + folder;
  std::replace(windows_folder.begin(), windows_folder.end(), '/', '\\');
  EXPECT_NE(std::string::npos, visible_text(console.result.out)
                                   .find("Drawing the map of the newest save in " + windows_folder +
                                         ", for the web browser."))
      << console.result.out;
}

}  // namespace
}  // namespace ridedov::cli
