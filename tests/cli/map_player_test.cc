// ridedov-map as a newcomer meets it: what it says when the game is not where it looks, what it
// does on a terminal, and --open, which hands the page to the web browser.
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
#include "world.h"

namespace ridedov::cli {
namespace {

namespace fs = std::filesystem;

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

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
    if (!map_program_known()) GTEST_SKIP() << "no ridedov-map to run (RIDEDOV_MAP_EXE)";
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
  if (under_runner()) GTEST_SKIP() << "under Wine a pseudo-terminal is a console Wine draws";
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

// A stand-in for the browser that says something and writes down its arguments, one to a
// line; failing, it only exits with that status.
std::string write_fake_browser(const TempDir& dir, const std::string& name, int status) {
  const std::string script = dir / name;
  const std::string body =
      status != 0
          ? "exit " + std::to_string(status) + "\n"
          : "echo browser chatter\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >>\"$0.args\"\n";
  fixture::write_bytes(script, text_bytes("#!/bin/sh\n" + body));
  chmod(script.c_str(), 0755);
  return script;
}

TEST_F(MapForPlayers, OpenWritesThePageAndHandsItsPathToTheBrowser) {
  if (under_runner()) GTEST_SKIP() << "Windows opens files by ShellExecuteW, not BROWSER";
  TempDir game;
  SaveBuilder save;
  add_landmarks(save);
  save.event(0).giver(10).item(0).destination(3).start_date(1, 0, 1400).deadline(0, 0, 1499);
  write_game(game.path(), save);
  TempDir tools;
  const std::string browser = write_fake_browser(tools, "browser", 0);
  const std::string args_file = browser + ".args";
  const std::string failing = write_fake_browser(tools, "failing-browser", 1);
  TempDir tmp;
  const std::string tmp_env = "TMPDIR=" + tmp.path();
  // The page goes into a folder of the user's own there.
  const std::string own = tmp / ("ridedov-" + std::to_string(getuid()));
  const std::string page = run_map(game.path(), {}).out;
  const std::string svg = run_map(game.path(), {"--format", "svg"}).out;
  ASSERT_FALSE(page.empty());

  struct Case {
    std::vector<std::string> args;
    std::string browser_env;
    std::string file;                  // the file written and opened
    std::vector<std::string> browser;  // the arguments the browser got
    const std::string* content;
  };
  // A name a shell would act on reaches the browser as one argument, and runs nothing.
  const std::string odd = game / "a b;$(touch pwned)'.html";
  const Case kCases[] = {
      {{"--open"}, browser, own + "/RXSAVE5.html", {own + "/RXSAVE5.html"}, &page},
      {{"--open", "--format", "svg", "5"},
       browser,
       own + "/RXSAVE5.svg",
       {own + "/RXSAVE5.svg"},
       &svg},
      {{"-o", "out.html", "--open"}, browser, game / "out.html", {game / "out.html"}, &page},
      {{"--open", "-o", odd}, browser, odd, {odd}, &page},
      // Python's webbrowser forms: a command line holding %s, and a list tried in turn.
      {{"--open"},
       browser + " --new-tab %s",
       own + "/RXSAVE5.html",
       {"--new-tab", own + "/RXSAVE5.html"},
       &page},
      {{"--open"},
       "no-such-browser-anywhere:" + failing + ":" + browser,
       own + "/RXSAVE5.html",
       {own + "/RXSAVE5.html"},
       &page},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.args) + " BROWSER=" + c.browser_env);
    fs::remove(args_file);
    fs::remove(c.file);
    const RunResult result =
        run_map_env(game.path(), c.args, {tmp_env, "BROWSER=" + c.browser_env});
    EXPECT_EQ(kExitOk, result.status) << result.err;
    EXPECT_EQ("browser chatter\n", result.err) << "what the browser says goes to standard error";
    EXPECT_EQ("Opened " + c.file + " in the web browser.\n", result.out);
    EXPECT_EQ(*c.content, read_file(c.file));
    std::string expected;
    for (const std::string& arg : c.browser) expected += arg + "\n";
    EXPECT_EQ(expected, read_file(args_file));
  }
  EXPECT_FALSE(fs::exists(game / "pwned"));
  EXPECT_FALSE(fs::exists("pwned"));

  // No browser that opens it: the page is written, one line says the browser failed, exit 1.
  fs::remove(own + "/RXSAVE5.html");
  const RunResult none =
      run_map_env(game.path(), {"--open"}, {tmp_env, "BROWSER=" + failing, "PATH=" + tools.path()});
  EXPECT_EQ(kExitNoFile, none.status);
  EXPECT_EQ(
      "ridedov-map: cannot open '" + own + "/RXSAVE5.html" + "': the web browser did not open it\n",
      none.err);
  EXPECT_EQ(page, read_file(own + "/RXSAVE5.html"));
  const RunResult missing =
      run_map_env(game.path(), {"--open"}, {tmp_env, "BROWSER=", "PATH=" + tools.path()});
  EXPECT_EQ(kExitNoFile, missing.status);
  EXPECT_EQ("ridedov-map: cannot open '" + own + "/RXSAVE5.html" +
                "': no web browser found (set BROWSER, or install xdg-utils)\n",
            missing.err);
  // A folder there that is not the user's alone would let another user choose what the file
  // is: refused, and nothing written.
  fs::remove_all(own);
  struct Unsafe {
    const char* what;
    std::function<void()> make;
  };
  const Unsafe kUnsafe[] = {
      {"open to all",
       [&] {
         fs::create_directory(own);
         chmod(own.c_str(), 0777);
       }},
      {"a link to a folder", [&] { fs::create_directory_symlink(game.path(), own); }},
      {"a file", [&] { fixture::write_bytes(own, text_bytes("x")); }},
  };
  for (const Unsafe& u : kUnsafe) {
    SCOPED_TRACE(u.what);
    fs::remove_all(own);
    u.make();
    const RunResult refused = run_map_env(game.path(), {"--open"}, {tmp_env, "BROWSER=" + browser});
    EXPECT_EQ(kExitNoFile, refused.status);
    EXPECT_EQ("ridedov-map: cannot use the folder for the page in " + tmp.path() +
                  ": not a folder of this user's alone\n",
              refused.err);
    EXPECT_FALSE(fs::exists(game / "RXSAVE5.html"));
  }
  fs::remove_all(own);

  // Standard output is no file to open.
  const RunResult refused = run_map(game.path(), {"--open", "-o", "-"});
  EXPECT_EQ(kExitUsage, refused.status);
  EXPECT_EQ(
      "ridedov-map: --open needs a file, not standard output (-o -) (see ridedov-map --help)\n",
      refused.err);
}

}  // namespace
}  // namespace ridedov::cli
