// ridedov-map -o on the files a user really has: a read-only file, a file with a second name,
// a symbolic link, one in a shared folder. The host's own tests (src/platform/replacement_test.cc)
// cover the rest on POSIX; these run the program itself, under Wine too.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "harness.h"
#include "support/scoped_variable.h"
#include "support/unprivileged.h"
#include "world.h"

namespace ridedov::cli {
namespace {

namespace fs = std::filesystem;

using fixture::entries_of;
using fixture::read_text;
using fixture::write_text;

using ReplaceTest = MapOutputTest;

// The lines of a trace strace wrote with -f -y, each without the process number in front, of
// the calls that succeeded.
std::vector<std::string> traced_calls(const std::string& log_path) {
  std::vector<std::string> calls;
  std::istringstream lines(read_text(log_path));
  for (std::string line; std::getline(lines, line);) {
    const std::size_t call = line.find_first_not_of("0123456789 ");
    const std::string_view ok = "= 0";
    if (call == std::string::npos || line.size() < ok.size() ||
        line.compare(line.size() - ok.size(), ok.size(), ok) != 0)
      continue;
    calls.push_back(line.substr(call));
  }
  return calls;
}

// The text between the n-th pair of `open` and `close` in `call` (from 0); "" when there is none.
std::string nth_between(const std::string& call, char open, char close, int n) {
  std::size_t at = 0;
  for (int i = 0; i <= n; ++i) {
    const std::size_t begin = call.find(open, at);
    if (begin == std::string::npos) return "";
    const std::size_t end = call.find(close, begin + 1);
    if (end == std::string::npos) return "";
    if (i == n) return call.substr(begin + 1, end - begin - 1);
    at = end + 1;
  }
  return "";
}

// The flushes and renames of a run as strace saw them, each as "fsync <path>" or "rename <from>
// <to>" (names as the call gave them), with the paths of descriptors as strace -y shows them.
std::vector<std::string> traced_steps(const std::string& log_path) {
  std::vector<std::string> steps;
  for (const std::string& call : traced_calls(log_path)) {
    if (call.rfind("fsync(", 0) == 0 || call.rfind("fdatasync(", 0) == 0) {
      steps.push_back("fsync " + nth_between(call, '<', '>', 0));
    } else if (call.rfind("rename", 0) == 0) {
      steps.push_back("rename " + nth_between(call, '"', '"', 0) + " " +
                      nth_between(call, '"', '"', 1));
    }
  }
  return steps;
}

// ASAN_OPTIONS for a program that runs under strace: LeakSanitizer cannot work under ptrace, and
// a sanitized build's leaks are the other cases' to find.
std::string options_under_trace() {
  const char* now = std::getenv("ASAN_OPTIONS");
  return (now != nullptr && *now != '\0' ? std::string(now) + ":" : std::string()) +
         "detect_leaks=0";
}

// What a power cut may not undo: the new content is on disk before it takes the target's name,
// and the name is on disk with the folder after; a file written in place is flushed before it
// is cut to its new size and again after.
TEST_F(ReplaceTest, TheNewContentAndThenItsNameAreFlushedToDisk) {
  if (under_runner()) RIDEDOV_SKIP("strace follows no program under Wine");
  if (std::system("strace -V >/dev/null 2>&1") != 0) RIDEDOV_SKIP("strace is not installed");
  const std::string log = out_ / "trace";
  const fixture::ScopedVariable runner(
      "RIDEDOV_RUNNER",
      "strace -f -y -qq -e trace=fsync,fdatasync,rename,renameat,renameat2 -o " + log);
  const fixture::ScopedVariable no_leak_check("ASAN_OPTIONS", options_under_trace());
  const std::string folder = out_ / "maps";
  fs::create_directory(folder);
  const std::string target = folder + "/page.json";

  RunResult result = write_to(target);
  ASSERT_EQ(kExitOk, result.status) << result.err;
  std::vector<std::string> steps = traced_steps(log);
  ASSERT_EQ(3u, steps.size()) << read_text(log);
  const std::string renamed = steps[1].substr(0, steps[1].find(' ', 7));  // "rename <temp>"
  const std::string temp = renamed.substr(7);
  EXPECT_EQ("fsync " + folder + "/" + temp, steps[0]) << "the new file, before the rename";
  EXPECT_EQ("rename " + temp + " page.json", steps[1]);
  EXPECT_EQ("fsync " + folder, steps[2]) << "the folder, after the rename";

  // A second name makes it an in-place write.
  ASSERT_EQ(0, link(target.c_str(), (out_ / "other-name.json").c_str()));
  result = write_to(target);
  ASSERT_EQ(kExitOk, result.status) << result.err;
  steps = traced_steps(log);
  EXPECT_EQ((std::vector<std::string>{"fsync " + target, "fsync " + target}), steps)
      << read_text(log);
}

TEST_F(ReplaceTest, AReadOnlyFileIsRefusedAsOpeningItWouldBe) {
  const std::string target = out_ / "kept.json";
  write_text(target, "old");
  ASSERT_EQ(0, chmod(target.c_str(), 0444));
  const RunResult result = write_to(target);
  // Root may write any file on POSIX, as cp does; on Windows a read-only file is read-only
  // for everyone.
  if (geteuid() == 0 && !under_runner()) {
    EXPECT_EQ(kExitOk, result.status) << result.err;
    EXPECT_EQ(page_, read_text(target));
    struct stat info {};
    ASSERT_EQ(0, stat(target.c_str(), &info));
    // The content was replaced but the mode was not: it is still 0444. The mask drops the file
    // type bits from st_mode.
    EXPECT_EQ(0444u, info.st_mode & 07777);
  } else {
    EXPECT_EQ(kExitNoFile, result.status);
    EXPECT_EQ("ridedov-map: cannot write '" + target + "': Permission denied\n", result.err);
    EXPECT_EQ("old", read_text(target));
  }
  // This holds for both outcomes: neither a refused nor a completed write leaves a second file.
  EXPECT_EQ(std::vector<std::string>{"kept.json"}, entries_of(out_.path()));
}

// A writer who cannot give the new file the target's owner writes the target in place; on the
// way no file of the writer's ever has the target's set-user-ID bit.
TEST_F(ReplaceTest, NoFileOfTheWriterTakesOnASetUserIdBit) {
  if (under_runner()) RIDEDOV_SKIP("a Windows file has no set-user-ID bit");
  if (geteuid() != 0) RIDEDOV_SKIP("needs root, to give the file to root and its folder to a user");
  if (std::system("strace -V >/dev/null 2>&1") != 0) RIDEDOV_SKIP("strace is not installed");
  fixture::hand_over(game_.path());
  fixture::hand_over(out_.path());
  const std::string target = out_ / "tool.json";
  write_text(target, "old");
  const fixture::Identity who = fixture::unprivileged_identity();
  ASSERT_EQ(0, chown(target.c_str(), 0, who.gid));
  ASSERT_EQ(0, chmod(target.c_str(), 06775));
  const std::string log = out_ / "trace";
  const fixture::ScopedVariable runner("RIDEDOV_RUNNER",
                                       "strace -f -y -qq -e trace=chmod,fchmod,fchmodat -o " + log);
  const fixture::ScopedVariable no_leak_check("ASAN_OPTIONS", options_under_trace());
  const RunResult result = write_unprivileged_to(target);
  ASSERT_EQ(kExitOk, result.status) << result.err;
  EXPECT_EQ(page_, read_text(target));
  struct stat info {};
  ASSERT_EQ(0, stat(target.c_str(), &info));
  EXPECT_EQ(0u, info.st_uid) << "written in place";
  // Each mode given, as strace writes it last in the call: "fchmod(7</dir/.tool.json...>, 02775)".
  for (const std::string& call : traced_calls(log)) {
    const std::size_t comma = call.rfind(", ");
    const std::size_t end = call.rfind(')');
    if (call.find("chmod") == std::string::npos || comma == std::string::npos || end < comma)
      continue;
    const unsigned long mode = std::stoul(call.substr(comma + 2, end - comma - 2), nullptr, 8);
    EXPECT_EQ(0u, mode & S_ISUID) << call;
  }
}

// Both names must keep referring to one file. Renaming a new file over a.json would leave "old"
// under b.json.
TEST_F(ReplaceTest, EveryNameOfAFileWithHardLinksSeesTheNewContent) {
  const std::string target = out_ / "a.json";
  write_text(target, "old");
  ASSERT_EQ(0, link(target.c_str(), (out_ / "b.json").c_str()));
  const RunResult result = write_to(target);
  EXPECT_EQ(kExitOk, result.status) << result.err;
  EXPECT_EQ(page_, read_text(target));
  EXPECT_EQ(page_, read_text(out_ / "b.json"));
  EXPECT_EQ((std::vector<std::string>{"a.json", "b.json"}), entries_of(out_.path()));
}

TEST_F(ReplaceTest, ASymbolicLinkIsFollowedAndKeptDanglingOrNot) {
  if (under_runner()) {
    RIDEDOV_SKIP(
        "Wine shows a POSIX symbolic link to a Windows program as the file itself, "
        "so the program replaces the link");
  }
  write_text(out_ / "page.json", "old");
  ASSERT_EQ(0, symlink("page.json", (out_ / "link.json").c_str()));
  ASSERT_EQ(0, symlink("later.json", (out_ / "dangling.json").c_str()));
  for (const char* link : {"link.json", "dangling.json"}) {
    SCOPED_TRACE(link);
    const RunResult result = write_to(out_ / link);
    EXPECT_EQ(kExitOk, result.status) << result.err;
    EXPECT_TRUE(fs::is_symlink(out_ / link));
  }
  EXPECT_EQ(page_, read_text(out_ / "page.json"));
  EXPECT_EQ(page_, read_text(out_ / "later.json"));
  EXPECT_EQ((std::vector<std::string>{"dangling.json", "later.json", "link.json", "page.json"}),
            entries_of(out_.path()));
}

TEST_F(ReplaceTest, InASharedStickyFolderOnlyTheUsersOwnLinkIsFollowed) {
  if (under_runner()) {
    RIDEDOV_SKIP("Wine shows a POSIX symbolic link to a Windows program as the file itself");
  }
  struct Case {
    const char* label;
    bool of_other;  // the link belongs to another user
  };
  const Case kCases[] = {{"the user's own link", false}, {"another user's link", true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    if (c.of_other && geteuid() != 0) RIDEDOV_SKIP("needs root, to give a link to another user");
    TempDir out;
    const std::string shared = out / "shared";
    fs::create_directory(shared);
    ASSERT_EQ(0, chmod(shared.c_str(), 01777));  // as the system's temporary folder
    const std::string mine = out / "mine.json";
    write_text(mine, "old");
    const std::string link = shared + "/q.json";
    ASSERT_EQ(0, symlink(mine.c_str(), link.c_str()));
    if (c.of_other) {
      const fixture::Identity other = fixture::unprivileged_identity();
      ASSERT_EQ(0, lchown(link.c_str(), other.uid, other.gid));
    }
    const RunResult result = write_to(link);
    if (c.of_other) {
      EXPECT_EQ(kExitNoFile, result.status);
      EXPECT_EQ("ridedov-map: cannot write '" + link +
                    "': not following a symbolic link of another user in a shared folder\n",
                result.err);
      EXPECT_EQ("old", read_text(mine));
    } else {
      EXPECT_EQ(kExitOk, result.status) << result.err;
      EXPECT_EQ(page_, read_text(mine));
    }
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(std::vector<std::string>{"q.json"}, entries_of(shared));
  }
}

}  // namespace
}  // namespace ridedov::cli
