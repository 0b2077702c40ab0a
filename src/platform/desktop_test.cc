// The desktop on real files and processes: the folder --open writes into, whatever another user
// made in the temporary folder, and a browser started without being waited for.
#include "platform/desktop.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

#include "support/scoped_variable.h"
#include "support/temp_folder.h"
#include "support/unprivileged.h"

namespace ridedov::platform {
namespace {

namespace fs = std::filesystem;

using fixture::read_text;
using fixture::ScopedVariable;

// A fresh folder under /tmp itself, which the unprivileged user may reach whatever TMPDIR names.
class Folder : public fixture::TempFolder {
 public:
  Folder() : TempFolder("desktop", Others::kKeptOut, Removal::kAsLeft, Base::kTmp) {}
};

bool wait_for_file(const std::string& path) {
  for (int i = 0; i < 500 && !fs::exists(path); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return fs::exists(path);
}

std::string mode_of(const std::string& path) {
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0) return "missing";
  return std::to_string(info.st_mode & 0777) + (S_ISDIR(info.st_mode) ? " folder" : " other");
}

// BROWSER read as Python's webbrowser reads it; the path always one argument.
TEST(BrowserCommands, BrowserVariableAsPythonReadsIt) {
  const std::string path = "/tmp/a b;$(x)'.html";
  struct Case {
    const char* browser;
    std::vector<BrowserCommand> commands;
  };
  const Case kCases[] = {
      {nullptr, {}},
      {"", {}},
      {"::", {}},
      {"firefox", {{"firefox", path}}},
      // Without %s the whole entry names the program, blanks and all.
      {"/opt/my browser/run", {{"/opt/my browser/run", path}}},
      {"lynx:w3m", {{"lynx", path}, {"w3m", path}}},
      {"::lynx:", {{"lynx", path}}},
      {"chromium --new-window %s", {{"chromium", "--new-window", path}}},
      {"'/opt/my browser/run' \"--title=%s\" %s &",
       {{"/opt/my browser/run", "--title=" + path, path}}},
      {"open -a %s%s", {{"open", "-a", path + path}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.browser == nullptr ? "(unset)" : c.browser);
    EXPECT_EQ(c.commands, browser_commands(c.browser, path));
  }
}

TEST(PathIn, JoinsWithOneSeparator) {
  const std::string sep(1, kPathSeparator);
  EXPECT_EQ("/tmp" + sep + "SAVES", path_in("/tmp", "SAVES"));
  EXPECT_EQ("/tmp/SAVES", path_in("/tmp/", "SAVES"));
  EXPECT_EQ("/SAVES", path_in("/", "SAVES"));
  EXPECT_EQ("SAVES", path_in("", "SAVES"));
}

// The usual folder when it is the user's alone; a fresh one whatever else is there.
TEST(PrivateTemporaryFolder, AFolderOfTheUsersAloneWhateverIsThere) {
  Folder tmp;
  const ScopedVariable tmpdir("TMPDIR", tmp.path());
  const std::string usual = tmp / ("ridedov-" + std::to_string(::getuid()));
  struct Case {
    const char* what;
    std::function<void()> make;
    bool usual_kept;
  };
  std::vector<Case> cases = {
      {"nothing there", [] {}, true},
      {"the user's own",
       [&] {
         fs::create_directory(usual);
         ::chmod(usual.c_str(), 0700);
       },
       true},
      {"open to all",
       [&] {
         fs::create_directory(usual);
         ::chmod(usual.c_str(), 0777);
       },
       false},
      {"open to read",
       [&] {
         fs::create_directory(usual);
         ::chmod(usual.c_str(), 0755);
       },
       false},
      {"a link to the user's folder",
       [&] {
         fs::create_directory(tmp / "mine");
         ::chmod((tmp / "mine").c_str(), 0700);
         fs::create_directory_symlink(tmp / "mine", usual);
       },
       false},
      {"a file", [&] { std::ofstream(usual) << "x"; }, false},
  };
  // Another user made it first, with the right mode: theirs all the same.
  if (fixture::unprivileged_identity().drops) {
    ::chmod(tmp.path().c_str(), 01777);
    cases.push_back({"another user's",
                     [&] {
                       fixture::in_unprivileged_child([&]() -> std::string {
                         return ::mkdir(usual.c_str(), 0700) == 0 ? "" : std::strerror(errno);
                       });
                     },
                     false});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& entry : fs::directory_iterator(tmp.path())) fs::remove_all(entry.path());
    c.make();
    const std::string before = mode_of(usual);
    std::string folder;
    std::string error;
    ASSERT_TRUE(private_temporary_folder(&folder, &error)) << error;
    EXPECT_EQ("448 folder", mode_of(folder)) << folder;  // 0700
    struct stat info;
    ASSERT_EQ(0, ::lstat(folder.c_str(), &info));
    EXPECT_EQ(::getuid(), info.st_uid);
    if (c.usual_kept) {
      EXPECT_EQ(usual, folder);
    } else {
      EXPECT_EQ(usual + "-", folder.substr(0, usual.size() + 1));
      EXPECT_EQ(usual.size() + 7, folder.size());
      EXPECT_EQ(before, mode_of(usual)) << "what was there is left alone";
    }
  }
  // Nowhere to make one: the system's reason.
  const ScopedVariable missing("TMPDIR", tmp / "gone");
  std::string folder;
  std::string error;
  EXPECT_FALSE(private_temporary_folder(&folder, &error));
  EXPECT_EQ(std::strerror(ENOENT), error);
}

TEST(TemporaryFolder, ARelativeTmpdirIsPassedOverAndNamed) {
  const struct {
    std::optional<std::string> tmpdir;
    const char* folder;
    const char* passed_over;
  } kCases[] = {
      {std::nullopt, "/tmp", ""},     {"", "/tmp", ""},
      {"/var/tmp//", "/var/tmp", ""}, {"/", "/", ""},
      {"tmp", "/tmp", "tmp"},         {"./my tmp", "/tmp", "./my tmp"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.tmpdir.value_or("(unset)"));
    const ScopedVariable tmpdir("TMPDIR", c.tmpdir);
    EXPECT_EQ(c.folder, temporary_folder());
    EXPECT_EQ(c.passed_over, passed_over_tmpdir());
  }
}

// The browser is started and left running: the call returns while it runs, leaves no child of
// its own (not even a zombie), and the browser sits in a session of its own with /dev/null for
// input, what it prints kept off the program's standard output and error.
TEST(OpenInBrowser, StartsTheBrowserDetachedAndReturnsWhileItRuns) {
  Folder dir;
  const std::string browser = dir / "browser";
  std::ofstream(browser) << "#!/bin/sh\n"
                            "echo \"$$\" >\"$0.pid\"\n"
                            "echo on-stdout; echo on-stderr >&2\n"
                            "if read line; then echo has-input >&2; fi\n"
                            "i=0; while [ ! -e \"$0.go\" ] && [ $i -lt 500 ]; do\n"
                            "  sleep 0.02; i=$((i+1)); done\n"
                            "printf '%s\\n' \"$@\" >\"$0.done\"\n";
  ::chmod(browser.c_str(), 0755);
  const ScopedVariable variable("BROWSER", browser + " --new %s");

  // Standard output and error go to files for the call, so the test sees what the browser gets.
  std::fflush(nullptr);
  const int saved_out = ::dup(STDOUT_FILENO);
  const int saved_err = ::dup(STDERR_FILENO);
  const int out = ::open((dir / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int err = ::open((dir / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ::dup2(out, STDOUT_FILENO);
  ::dup2(err, STDERR_FILENO);
  std::string error;
  const bool opened = open_in_browser("/some/page.html", &error);
  ::dup2(saved_out, STDOUT_FILENO);
  ::dup2(saved_err, STDERR_FILENO);
  for (const int fd : {saved_out, saved_err, out, err}) ::close(fd);

  ASSERT_TRUE(opened) << error;
  EXPECT_FALSE(fs::exists(browser + ".done")) << "returned only once the browser had ended";
  int status = 0;
  EXPECT_EQ(-1, ::waitpid(-1, &status, WNOHANG)) << "a child left behind";
  EXPECT_EQ(ECHILD, errno);
  ASSERT_TRUE(wait_for_file(browser + ".pid"));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const pid_t pid = std::atoi(read_text(browser + ".pid").c_str());
  ASSERT_GT(pid, 0);
  EXPECT_NE(::getsid(0), ::getsid(pid)) << "the browser is in the program's session";
  std::ofstream(browser + ".go") << "";
  ASSERT_TRUE(wait_for_file(browser + ".done"));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ("--new\n/some/page.html\n", read_text(browser + ".done"));
  EXPECT_EQ("", read_text(dir / "out"));
  EXPECT_EQ("", read_text(dir / "err"));
}

// An opener that ends at once: its noise is never shown; when it fails, its last line is the
// reason given.
TEST(OpenInBrowser, AnOpenerThatEndsIsToldByItsLastLineOnlyWhenItFails) {
  Folder dir;
  struct Case {
    const char* label;
    const char* script;
    bool opened;
    const char* reason;  // after "'<opener>' "
  };
  const Case cases[] = {
      {"hands the page on", "echo 'gio: launching' >&2; echo ok; exit 0\n", true, ""},
      {"fails after noise",
       "i=0; while [ $i -lt 6 ]; do echo \"noise $i\" >&2; i=$((i+1)); done\n"
       "echo 'xdg-open: no method available for opening the page' >&2; exit 3\n",
       false, "failed: xdg-open: no method available for opening the page"},
      {"fails saying nothing", "exit 4\n", false, "ended with status 4"},
      {"fails with a last line unended", "printf 'first\\nno browser here' >&2; exit 1\n", false,
       "failed: no browser here"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string opener = dir / "opener";
    std::ofstream(opener, std::ios::trunc) << "#!/bin/sh\n" << c.script;
    ::chmod(opener.c_str(), 0755);
    const ScopedVariable variable("BROWSER", opener);
    std::fflush(nullptr);
    const int saved_err = ::dup(STDERR_FILENO);
    const int err = ::open((dir / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(err, STDERR_FILENO);
    std::string error;
    const bool opened = open_in_browser("/some/page.html", &error);
    ::dup2(saved_err, STDERR_FILENO);
    ::close(saved_err);
    ::close(err);
    EXPECT_EQ(c.opened, opened);
    EXPECT_EQ(c.opened ? "" : "'" + opener + "' " + c.reason, error);
    EXPECT_EQ("", read_text(dir / "err")) << "the opener's noise shown";
  }
}

}  // namespace
}  // namespace ridedov::platform
