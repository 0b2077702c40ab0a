// Opening files: the save file and the item list file (failure messages, how names are found),
// and ridedov-map --open, which writes the page and starts the web browser on it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "harness.h"
#include "support/skip.h"
#include "world.h"

namespace ridedov::cli {
namespace {

namespace fs = std::filesystem;

// Checks what the program prints and returns when the save or the item list cannot be opened, and
// which file it takes when several names fit. The saves and lists built here carry distinct texts,
// and marked_report puts both into the expected output, so a wrong choice of either file shows.
// Failures are expected as the path, the reason and the closing line below, with kExitNoFile.
// Lookup prefers the exact name and then the first variant in byte order, for the folder as well
// as for the files.
const char kNoFile[] = "No file selected - exiting\n";

// A save whose only entry shows both files were read: the text names the save file, the item
// names the item list.
SaveBuilder marked_save(const std::string& text) {
  SaveBuilder save;
  save.first_text(text).location(0, 0, 0, "Quay");
  // Item 1 is the entry marked_items names, and destination 0 is the "Quay" placed at location 0
  // above. Changing one index alone would break the expected sentence.
  save.event(0).giver(10).item(1).destination(0).start_date(1, 0, 1402).deadline(1, 0, 1403);
  return save;
}

ItemListBuilder marked_items(const std::string& item_name) {
  ItemListBuilder items;
  items.item(1, item_name);
  return items;
}

// The space before the line break after the date is part of the expected output.
std::string marked_report(const std::string& number, const std::string& text,
                          const std::string& item_name) {
  return "Quests for RXSAVE" + number + ".SAV " + text + "  0/1/0  0\n\n" + "Return " + item_name +
         " to Mayor at Quay by 1403/01/01 \n\n";
}

TEST(OpenFailure, MissingSaveFile) {
  const std::string kMessage =
      ".\\SAVES\\RXSAVE5.SAV: No such file or directory\nNo file selected - exiting\n";
  {
    SCOPED_TRACE("no SAVES folder");
    TempDir dir;
    standard_items().write_to(dir.path());
    expect_run(dir.path(), {"5"}, kMessage, kExitNoFile);
    expect_run(dir.path(), {"5", "v"}, kMessage, kExitNoFile);
  }
  {
    // With both files missing only the save is reported, which shows that it is opened before the
    // item list.
    SCOPED_TRACE("empty SAVES folder, no item list either");
    TempDir dir;
    fs::create_directory(dir / "SAVES");
    expect_run(dir.path(), {"5"}, kMessage, kExitNoFile);
  }
  {
    SCOPED_TRACE("another save only");
    TempDir dir;
    write_game(dir.path(), SaveBuilder(), standard_items(), "6");
    expect_run(dir.path(), {"5"}, kMessage, kExitNoFile);
  }
}

// The save is good here, yet no header is expected before the message: both files must be open
// before anything is printed.
TEST(OpenFailure, MissingItemList) {
  TempDir dir;
  marked_save("Aldo").write_to(dir.path(), "5");
  const std::string kMessage =
      "tessmere.lst: No such file or directory\nNo file selected - exiting\n";
  expect_run(dir.path(), {"5"}, kMessage, kExitNoFile);
  expect_run(dir.path(), {"5", "v"}, kMessage, kExitNoFile);
}

// On Linux fopen can open a directory for reading and only the read fails, so a successful open
// alone does not prove there is a file.
TEST(OpenFailure, DirectoriesAreNotFiles) {
  {
    SCOPED_TRACE("save path is a directory");
    TempDir dir;
    standard_items().write_to(dir.path());
    fs::create_directories(dir / "SAVES/RXSAVE5.SAV");
    expect_run(dir.path(), {"5"}, std::string(".\\SAVES\\RXSAVE5.SAV: Is a directory\n") + kNoFile,
               kExitNoFile);
  }
  {
    SCOPED_TRACE("item list is a directory");
    TempDir dir;
    marked_save("Aldo").write_to(dir.path(), "5");
    fs::create_directory(dir / "tessmere.lst");
    expect_run(dir.path(), {"5"}, std::string("tessmere.lst: Is a directory\n") + kNoFile,
               kExitNoFile);
  }
}

TEST(OpenFailure, PercentSignsInTheNumberArePrintedAsTyped) {
  TempDir dir;
  standard_items().write_to(dir.path());
  // Used as a printf format, this number would make %s, %d and %n fetch arguments that were never
  // passed.
  expect_run(dir.path(), {"5%s%d%n"},
             std::string(".\\SAVES\\RXSAVE5%s%d%n.SAV: No such file or directory\n") + kNoFile,
             kExitNoFile);
  marked_save("Pct").write_to(dir.path(), "5%s");
  expect_run(dir.path(), {"5%s"}, marked_report("5%s", "Pct", "Copper Ewer"), kExitOk);
}

TEST(OpenFailure, SeparatorsInTheNumberNameNoFile) {
  TempDir dir;
  write_game(dir.path(), marked_save("Five"));
  // Files that the number would reach if its separators were taken as folder steps.
  marked_save("Inner").write_file(dir / "SAVES/RXSAVE5/x.SAV");
  // On a POSIX host the backslash is an ordinary character, so this is a single file inside SAVES
  // whose name matches "5\y" exactly. It must still not be opened.
  marked_save("Back").write_file(dir / "SAVES/RXSAVE5\\y.SAV");
  // Taken as folder steps, "5/x" would reach Inner, and "5/../RXSAVE5" would lead back to
  // RXSAVE5.SAV and open Five.
  for (const char* number : {"5/x", "5/../RXSAVE5", "5\\y"}) {
    SCOPED_TRACE(number);
    expect_run(
        dir.path(), {number},
        std::string(".\\SAVES\\RXSAVE") + number + ".SAV: No such file or directory\n" + kNoFile,
        kExitNoFile);
  }
}

TEST(OpenLookup, FindsNamesInAnyLetterCase) {
  TempDir dir;
  marked_save("Lower").write_file(dir / "saves/rxsave5.sav");
  marked_items("Ewer in capitals").write_to(dir.path(), "TESSMERE.LST");
  // Asked for as "5x" below: the header repeats the number as typed, not the X of the file name.
  marked_save("Mixed").write_file(dir / "saves/RxSave5X.sAv");
  expect_run(dir.path(), {"5"}, marked_report("5", "Lower", "Ewer in capitals"), kExitOk);
  expect_run(dir.path(), {"5x"}, marked_report("5x", "Mixed", "Ewer in capitals"), kExitOk);
}

TEST(OpenLookup, ExactNameBeatsCaseVariants) {
  TempDir dir;
  // The variants sort before the exact names in byte order.
  marked_save("Variant").write_file(dir / "SAVES/RXSAVE5X.SAV");
  marked_save("Exact").write_file(dir / "SAVES/RXSAVE5x.SAV");
  marked_items("Variant Ewer").write_to(dir.path(), "TESSMERE.LST");
  marked_items("Exact Ewer").write_to(dir.path(), "tessmere.lst");
  expect_run(dir.path(), {"5x"}, marked_report("5x", "Exact", "Exact Ewer"), kExitOk);
}

// 'S' sorts before 's', so Saves is chosen although saves holds the exact file name. Inside it
// RxSave5.Sav comes first, as 'R' precedes 'r'. Among the lists the second letter decides between
// TESSMERE.lst and Tessmere.LST, 'E' before 'e'.
TEST(OpenLookup, OfSeveralVariantsTheFirstInByteOrder) {
  TempDir dir;
  marked_save("Second").write_file(dir / "saves/RXSAVE5.SAV");
  marked_save("Right").write_file(dir / "Saves/RxSave5.Sav");
  marked_save("Later").write_file(dir / "Saves/rXSAVE5.SAV");
  marked_save("Last").write_file(dir / "Saves/rxsave5.sav");
  marked_items("Third Ewer").write_to(dir.path(), "tESSMERE.LST");
  marked_items("Second Ewer").write_to(dir.path(), "Tessmere.LST");
  marked_items("First Ewer").write_to(dir.path(), "TESSMERE.lst");
  expect_run(dir.path(), {"5"}, marked_report("5", "Right", "First Ewer"), kExitOk);
}

// Saves comes first in byte order and is empty. The search does not move on to saves, even though
// the exact file name is there.
TEST(OpenLookup, OnlyTheChosenSavesFolderIsSearched) {
  TempDir dir;
  standard_items().write_to(dir.path());
  fs::create_directory(dir / "Saves");
  marked_save("Elsewhere").write_file(dir / "saves/RXSAVE5.SAV");
  expect_run(dir.path(), {"5"},
             std::string(".\\SAVES\\RXSAVE5.SAV: No such file or directory\n") + kNoFile,
             kExitNoFile);
}

// ridedov-map --open. Windows opens files by ShellExecuteW, which no test here stands in for.
class OpenPage : public testing::Test {
 protected:
  void SetUp() override {
    if (!map_program_known()) RIDEDOV_SKIP("no ridedov-map to run (RIDEDOV_MAP_EXE)");
    if (std::getenv("RIDEDOV_RUNNER") != nullptr) RIDEDOV_SKIP("Windows has no BROWSER");
    SaveBuilder save;
    add_landmarks(save);
    save.event(0).giver(10).item(0).destination(3).start_date(1, 0, 1400).deadline(0, 0, 1499);
    write_game(game.path(), save);
    page = run_map(game.path(), {}).out;
    ASSERT_FALSE(page.empty());
  }

  TempDir game;
  TempDir tools;
  TempDir tmp;
  std::string page;
};

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// What the file holds once it holds `expected`, or after five seconds: a browser that was not
// waited for writes while the test goes on.
std::string eventually(const std::string& path, const std::string& expected) {
  for (int i = 0; i < 250 && read_file(path) != expected; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return read_file(path);
}

// A stand-in for a browser: each run adds "run" and its arguments, one to a line, to
// "<script>.runs", then does `then`.
std::string write_fake_browser(const TempDir& dir, const std::string& name,
                               const std::string& then = "") {
  const std::string script = dir / name;
  fixture::write_bytes(script, text_bytes("#!/bin/sh\n"
                                          "runs=$(printf 'run\\n'; printf '%s\\n' \"$@\")\n"
                                          "printf '%s\\n' \"$runs\" >>\"$0.runs\"\n" +
                                          then));
  chmod(script.c_str(), 0755);
  return script;
}

// The record write_fake_browser leaves of a run with these arguments.
std::string run_of(const std::vector<std::string>& args) {
  std::string record = "run\n";
  for (const std::string& arg : args) record += arg + "\n";
  return record;
}

// A browser that goes on until the test writes "<script>.go", then writes "<script>.done".
const char kWaitsForTheTest[] =
    "i=0; while [ ! -e \"$0.go\" ] && [ $i -lt 500 ]; do sleep 0.02; i=$((i+1)); done\n"
    "echo >\"$0.done\"\n";

TEST_F(OpenPage, WritesThePageAndStartsTheBrowserOnItsPath) {
  const std::string browser = write_fake_browser(tools, "browser");
  const std::string own = tmp / ("ridedov-" + std::to_string(getuid()));
  const std::string svg = run_map(game.path(), {"--format", "svg"}).out;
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
       "no-such-browser-anywhere:" + browser,
       own + "/RXSAVE5.html",
       {own + "/RXSAVE5.html"},
       &page},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.args) + " BROWSER=" + c.browser_env);
    fs::remove(browser + ".runs");
    fs::remove(c.file);
    const RunResult result =
        run_map_env(game.path(), c.args, {"TMPDIR=" + tmp.path(), "BROWSER=" + c.browser_env});
    EXPECT_EQ(kExitOk, result.status) << result.err;
    EXPECT_EQ("", result.err);
    EXPECT_EQ("Opened " + c.file + " in the web browser.\n", result.out);
    EXPECT_EQ(*c.content, read_file(c.file));
    EXPECT_EQ(run_of(c.browser), eventually(browser + ".runs", run_of(c.browser)));
  }
  EXPECT_FALSE(fs::exists(game / "pwned"));
  EXPECT_FALSE(fs::exists("pwned"));

  // Standard output is no file to open.
  const RunResult refused = run_map(game.path(), {"--open", "-o", "-"});
  EXPECT_EQ(kExitUsage, refused.status);
  EXPECT_EQ(
      "ridedov-map: --open needs a file, not standard output (-o -) (see ridedov-map --help)\n",
      refused.err);
}

// The browser is started, not waited for, and run once: the one BROWSER names, never again
// through xdg-open (which reads BROWSER too), even when it fails; xdg-open only without BROWSER.
TEST_F(OpenPage, StartsOneBrowserOnceAndReturnsWhileItRuns) {
  const std::string slow = write_fake_browser(tools, "slow", kWaitsForTheTest);
  const std::string failing = write_fake_browser(
      tools, "failing",
      "echo 'Gtk: cannot open display' >&2; echo 'failing: no display' >&2; exit 1\n");
  const std::string xdg_open = write_fake_browser(tools, "xdg-open");
  const std::string path_env = "PATH=" + tools.path() + ":/usr/bin:/bin";
  const std::string file = tmp / ("ridedov-" + std::to_string(getuid()) + "/RXSAVE5.html");
  const auto open_with = [&](const std::string& browser_env, const std::string& path) {
    return run_map_env(game.path(), {"--open"},
                       {"TMPDIR=" + tmp.path(), "BROWSER=" + browser_env, path});
  };
  const std::string opened = "Opened " + file + " in the web browser.\n";

  const RunResult started = open_with(slow, path_env);
  EXPECT_EQ(kExitOk, started.status) << started.err;
  EXPECT_EQ(opened, started.out);
  EXPECT_EQ(run_of({file}), eventually(slow + ".runs", run_of({file})));
  EXPECT_FALSE(fs::exists(slow + ".done")) << "the program waited for the browser";
  fixture::write_bytes(slow + ".go", {});
  EXPECT_EQ("\n", eventually(slow + ".done", "\n")) << "the browser ended with the program";

  // A browser that fails is told by its last line alone, and is not run again through
  // xdg-open; xdg-open runs only without BROWSER.
  for (const std::string& browser : {failing, std::string()}) {
    SCOPED_TRACE("BROWSER=" + browser);
    const std::string ran = browser.empty() ? xdg_open : failing;
    fs::remove(failing + ".runs");
    fs::remove(xdg_open + ".runs");
    const RunResult result = open_with(browser, path_env);
    if (browser.empty()) {
      EXPECT_EQ(kExitOk, result.status) << result.err;
      EXPECT_EQ(opened, result.out);
    } else {
      EXPECT_EQ(kExitNoFile, result.status);
      EXPECT_EQ("", result.out);
      EXPECT_EQ("ridedov-map: cannot open '" + file + "': '" + failing +
                    "' failed: failing: no display\n",
                result.err);
    }
    EXPECT_EQ(run_of({file}), eventually(ran + ".runs", run_of({file})));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(run_of({file}), read_file(ran + ".runs")) << "run more than once";
    EXPECT_FALSE(fs::exists((browser.empty() ? failing : xdg_open) + ".runs"));
  }

  // None could start: the page is written, one line says why, exit 1.
  TempDir empty;
  const struct {
    std::string browser;
    std::string why;
  } kNone[] = {
      {"", "no web browser found (set BROWSER, or install xdg-utils)"},
      {"no-such-browser:" + tools.path(),
       "no browser that BROWSER names could start ('" + tools.path() + "': Permission denied)"},
  };
  for (const auto& c : kNone) {
    SCOPED_TRACE("BROWSER=" + c.browser);
    fs::remove(file);
    const RunResult none = open_with(c.browser, "PATH=" + empty.path());
    EXPECT_EQ(kExitNoFile, none.status);
    EXPECT_EQ("", none.out);
    EXPECT_EQ("ridedov-map: cannot open '" + file + "': " + c.why + "\n", none.err);
    EXPECT_EQ(page, read_file(file));
  }
}

// An environment variable set for as long as the object lives, for a program run in the
// background, which gets the test's own environment.
class Setting {
 public:
  Setting(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~Setting() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  Setting(const Setting&) = delete;
  Setting& operator=(const Setting&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST_F(OpenPage, AWatchGoesOnFollowingAndStoppingWhileTheBrowserRuns) {
  const std::string slow = write_fake_browser(tools, "slow", kWaitsForTheTest);
  const Setting browser("BROWSER", slow);
  set_local_mtime(game / "SAVES/RXSAVE5.SAV", 2024, 3, 1, 10, 0, 0);
  BackgroundRun watch(Program::kMap, game.path(), {"--watch", "--open", "-o", "quests.html", "5"});
  ASSERT_TRUE(
      watch.wait_for_out("Opened " + (game / "quests.html") + " in the web browser.\n", 20000))
      << watch.out() << watch.err();
  EXPECT_EQ(run_of({game / "quests.html"}),
            eventually(slow + ".runs", run_of({game / "quests.html"})));
  // The game saves again: followed while the browser runs.
  SaveBuilder again;
  add_landmarks(again);
  again.header(3, 4, 1421, 1);
  write_game(game.path(), again);
  set_local_mtime(game / "SAVES/RXSAVE5.SAV", 2024, 3, 1, 10, 0, 10);
  ASSERT_TRUE(watch.wait_for_out("RXSAVE5.SAV: 0 quests", 20000)) << watch.out() << watch.err();
  watch.send(SIGTERM);
  const RunResult end = watch.finish(5000);
  EXPECT_EQ(0, end.status) << end.err;
  EXPECT_EQ(end.out.find("Opened "), end.out.rfind("Opened "))
      << "opened at the first write only: " << end.out;
  EXPECT_EQ(run_of({game / "quests.html"}), fixture::read_text(slow + ".runs"));
  EXPECT_FALSE(fs::exists(slow + ".done"));
  fixture::write_bytes(slow + ".go", {});
}

// The page goes into a folder of the user's alone in the temporary folder: the usual one, or
// a fresh one when what bears its name is not the user's alone; a relative TMPDIR is named.
TEST_F(OpenPage, ThePageGoesIntoAFolderOfTheUsersAlone) {
  const std::string browser = write_fake_browser(tools, "browser");
  const std::string own = tmp / ("ridedov-" + std::to_string(getuid()));
  fs::create_directory(own);
  chmod(own.c_str(), 0777);
  const RunResult fresh =
      run_map_env(game.path(), {"--open"}, {"TMPDIR=" + tmp.path(), "BROWSER=" + browser});
  EXPECT_EQ(kExitOk, fresh.status) << fresh.err;
  EXPECT_EQ("", fresh.err);
  const std::string prefix = "Opened " + own + "-";
  const std::string suffix = "/RXSAVE5.html in the web browser.\n";
  ASSERT_EQ(prefix.size() + 6 + suffix.size(), fresh.out.size()) << fresh.out;
  EXPECT_EQ(prefix, fresh.out.substr(0, prefix.size()));
  EXPECT_EQ(suffix, fresh.out.substr(fresh.out.size() - suffix.size()));
  EXPECT_TRUE(fs::is_empty(own));

  // A relative TMPDIR is passed over for /tmp, and said so.
  const RunResult relative =
      run_map_env(game.path(), {"--open"}, {"TMPDIR=tmp", "BROWSER=" + browser});
  EXPECT_EQ(kExitOk, relative.status) << relative.err;
  const std::size_t end = relative.out.find(suffix);
  ASSERT_NE(std::string::npos, end) << relative.out;
  const std::string folder = relative.out.substr(7, end - 7);
  EXPECT_EQ(0u, folder.rfind("/tmp/ridedov-" + std::to_string(getuid()), 0)) << folder;
  EXPECT_EQ("ridedov-map: TMPDIR 'tmp' is not an absolute path: the page goes into " + folder +
                " instead\n",
            relative.err);
  EXPECT_EQ(page, read_file(folder + "/RXSAVE5.html"));
  fs::remove(folder + "/RXSAVE5.html");
}

}  // namespace
}  // namespace ridedov::cli
