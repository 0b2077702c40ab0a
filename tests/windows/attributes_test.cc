// End-to-end cases that only the Windows program has: the newest save selection passes over
// hidden and system files, as a DOS search with attribute mask 0 does, and stamps each file with
// the local time of its write. They run the Windows program under RIDEDOV_RUNNER and set
// attributes with the helper named by RIDEDOV_SET_ATTRIBUTES (set_attributes.exe), run the same
// way; scripts/windows.sh sets both.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <string>
#include <vector>

#include "harness.h"
#include "support/child_wait.h"
#include "support/unprivileged.h"
#include "world.h"

namespace ridedov::cli {
namespace {

std::string env_or_empty(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

// The runner's words, split at blanks as the harness splits them, then the helper and its
// arguments.
std::vector<std::string> helper_command(const std::vector<std::string>& args) {
  std::vector<std::string> words;
  const std::string runner = env_or_empty("RIDEDOV_RUNNER");
  std::size_t at = 0;
  while ((at = runner.find_first_not_of(" \t", at)) != std::string::npos) {
    const std::size_t end = runner.find_first_of(" \t", at);
    words.push_back(runner.substr(at, end - at));
    at = end;
  }
  words.push_back(env_or_empty("RIDEDOV_SET_ATTRIBUTES"));
  words.insert(words.end(), args.begin(), args.end());
  return words;
}

// Sets or clears attributes ("+h", "-r", ...) of the entry at a path relative to dir, written
// with "\" as Windows writes it.
testing::AssertionResult set_attributes(const std::string& dir, const std::string& windows_path,
                                        const std::vector<std::string>& changes) {
  std::vector<std::string> args = {windows_path};
  args.insert(args.end(), changes.begin(), changes.end());
  const std::vector<std::string> words = helper_command(args);
  std::vector<char*> argv;
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  if (child == 0) {
    if (chdir(dir.c_str()) == 0) execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  // Wine's start included, well within the time a hung helper is given.
  if (!fixture::wait_child(child, &status, 120000)) {
    return testing::AssertionFailure()
           << "set_attributes " << windows_path << " did not end in 120 s";
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "set_attributes " << windows_path << " failed";
}

// Sets the last-write time of path to a moment given in UTC.
void set_utc_mtime(const std::string& path, int year, int month, int day, int hour, int minute) {
  std::tm utc{};
  utc.tm_year = year - 1900;
  utc.tm_mon = month - 1;
  utc.tm_mday = day;
  utc.tm_hour = hour;
  utc.tm_min = minute;
  timespec times[2];
  times[0].tv_sec = timegm(&utc);
  times[0].tv_nsec = 0;
  times[1] = times[0];
  if (utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) {
    throw std::runtime_error("utimensat " + path + ": " + std::strerror(errno));
  }
}

// Sets TZ for this process and the programs it starts, for as long as the object lives.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    const char* old = std::getenv("TZ");
    had_old_ = old != nullptr;
    if (had_old_) old_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ScopedTimeZone() {
    if (had_old_) {
      setenv("TZ", old_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  bool had_old_ = false;
  std::string old_;
};

// Saves 3 and 4, told apart by their first text; 4 is written a day after 3.
void write_two_saves(const TempDir& dir) {
  SaveBuilder older;
  older.first_text("Wenna of Drosk");
  add_landmarks(older);
  SaveBuilder newer;
  newer.first_text("Tobin Harl");
  add_landmarks(newer);
  write_game(dir.path(), older, standard_items(), "3");
  write_game(dir.path(), newer, standard_items(), "4");
}

void stamp_two_saves(const TempDir& dir) {
  set_local_mtime(dir / "SAVES/RXSAVE3.SAV", 2023, 3, 1, 9, 0, 0);
  set_local_mtime(dir / "SAVES/RXSAVE4.SAV", 2023, 3, 2, 9, 0, 0);
}

// The run without an argument reports the save of this number, exactly as naming it would.
void expect_newest_is(const TempDir& dir, const std::string& number) {
  const RunResult named = run_program(dir.path(), {number});
  ASSERT_EQ(kExitOk, named.status) << named.out;
  ASSERT_EQ(0u, named.out.rfind("Quests for RXSAVE" + number + ".SAV ", 0)) << named.out;
  const RunResult newest = run_program(dir.path(), {});
  EXPECT_EQ(named.out, newest.out);
  EXPECT_EQ(kExitOk, newest.status);
  EXPECT_EQ("", newest.err);
}

class WindowsProgram : public testing::Test {
 protected:
  void SetUp() override {
    if (env_or_empty("RIDEDOV_RUNNER").empty() || env_or_empty("RIDEDOV_EXE").empty() ||
        env_or_empty("RIDEDOV_SET_ATTRIBUTES").empty()) {
      RIDEDOV_SKIP("needs RIDEDOV_EXE, RIDEDOV_RUNNER and RIDEDOV_SET_ATTRIBUTES");
    }
  }
};

TEST_F(WindowsProgram, NewestSaveSearchPassesOverHiddenAndSystemFiles) {
  struct Case {
    std::vector<std::string> changes;  // to the newer save, RXSAVE4.SAV
    const char* chosen;
  };
  const Case cases[] = {
      {{}, "4"},           {{"+h"}, "3"},       {{"+s"}, "3"},
      {{"+h", "+s"}, "3"}, {{"+r", "+h"}, "3"}, {{"+r"}, "4"},
  };
  for (const Case& c : cases) {
    std::string trace = "RXSAVE4.SAV";
    for (const std::string& change : c.changes) trace += " " + change;
    SCOPED_TRACE(trace);
    TempDir dir;
    write_two_saves(dir);
    if (!c.changes.empty()) {
      ASSERT_TRUE(set_attributes(dir.path(), "SAVES\\RXSAVE4.SAV", c.changes));
    }
    stamp_two_saves(dir);
    expect_newest_is(dir, c.chosen);
  }
}

TEST_F(WindowsProgram, HiddenAndSystemFilesStillOpenByName) {
  TempDir dir;
  write_two_saves(dir);
  stamp_two_saves(dir);
  const RunResult before = run_program(dir.path(), {"4", "x"});
  ASSERT_EQ(kExitOk, before.status) << before.out;

  ASSERT_TRUE(set_attributes(dir.path(), "SAVES", {"+h"}));
  ASSERT_TRUE(set_attributes(dir.path(), "SAVES\\RXSAVE4.SAV", {"+h", "+r"}));
  ASSERT_TRUE(set_attributes(dir.path(), "tessmere.lst", {"+s"}));
  const RunResult after = run_program(dir.path(), {"4", "x"});
  EXPECT_EQ(before.out, after.out);
  EXPECT_EQ(kExitOk, after.status);
  // A hidden SAVES folder is still searched; only the hidden file in it is passed over.
  expect_newest_is(dir, "3");
}

TEST_F(WindowsProgram, StampIsTheLocalTimeThatHeldAtTheWrite) {
  if (access("/usr/share/zoneinfo/Europe/Berlin", R_OK) != 0) {
    RIDEDOV_SKIP("no time zone data for Europe/Berlin (install tzdata)");
  }
  const ScopedTimeZone berlin("Europe/Berlin");
  TempDir dir;
  write_two_saves(dir);
  // Clocks went back from 03:00 summer time to 02:00 winter time at 01:00 UTC: save 3, written
  // at 02:45 summer time, bears a later local stamp than save 4, written 45 minutes after it at
  // 02:30 winter time. Converting both with one offset, today's, would put save 4 first.
  set_utc_mtime(dir / "SAVES/RXSAVE3.SAV", 2020, 10, 25, 0, 45);
  set_utc_mtime(dir / "SAVES/RXSAVE4.SAV", 2020, 10, 25, 1, 30);
  expect_newest_is(dir, "3");
}

}  // namespace
}  // namespace ridedov::cli
