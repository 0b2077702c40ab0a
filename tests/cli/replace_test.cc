// ridedov-map -o on the files a user really has: a read-only file, a file with a second name,
// a symbolic link, one in a shared folder. The host's own tests (src/platform/replacement_test.cc)
// cover the rest on POSIX; these run the program itself, under Wine too.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "harness.h"
#include "support/unprivileged.h"
#include "world.h"

namespace ridedov::cli {
namespace {

namespace fs = std::filesystem;

using fixture::entries_of;
using fixture::read_text;
using fixture::write_text;

using ReplaceTest = MapOutputTest;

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
    EXPECT_EQ(0444u, info.st_mode & 07777);
  } else {
    EXPECT_EQ(kExitNoFile, result.status);
    EXPECT_EQ("ridedov-map: cannot write '" + target + "': Permission denied\n", result.err);
    EXPECT_EQ("old", read_text(target));
  }
  EXPECT_EQ(std::vector<std::string>{"kept.json"}, entries_of(out_.path()));
}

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
    GTEST_SKIP() << "Wine shows a POSIX symbolic link to a Windows program as the file itself, "
                    "so the program replaces the link";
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
    GTEST_SKIP() << "Wine shows a POSIX symbolic link to a Windows program as the file itself";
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
