// The replacement of a file, on real files: permissions, owners, links, long names, failures
// midway and signals. Cases that need another user run where the tests run as root, in a
// forked child that drops to an unprivileged one.
#include "platform/replacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/child_wait.h"
#include "support/skip.h"
#include "support/temp_folder.h"

namespace ridedov::platform {
namespace {

namespace fs = std::filesystem;

// The unprivileged user and group the root-only cases act as.
constexpr uid_t kOtherUser = 65534;
constexpr gid_t kOtherGroup = 65534;

using fixture::entries_of;
using fixture::read_text;
using fixture::write_text;

// A folder other users may look in, as in a home folder.
class Folder : public fixture::TempFolder {
 public:
  Folder() : TempFolder("replace", Others::kMayLook) {}
};

// The one entry of the folder that is not `target`: the replacement's new file.
std::string temp_in(const std::string& folder, const std::string& target) {
  // Stays empty when the target is alone in the folder, so a caller can tell that no new file was
  // made. The tests that use it keep nothing else in the folder, since of several other entries
  // the last one listed would be returned.
  std::string found;
  for (const std::string& name : entries_of(folder)) {
    if (name != target) found = folder + "/" + name;
  }
  return found;
}

// Uses lstat, so a symbolic link is reported as the link and not as the file it leads to; the link
// tests depend on that. When the call fails the test is marked as failed and a zeroed struct comes
// back.
struct stat stat_of(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(0, ::lstat(path.c_str(), &info)) << path;
  return info;
}

bool is_root() { return ::geteuid() == 0; }

// Runs `body` in a forked child, dropped to the unprivileged user first when `as_other`; its
// answer (empty for success, else what went wrong) comes back through a pipe.
std::string in_child(const std::function<std::string()>& body, bool as_other = false) {
  // A failed EXPECT inside the child would mark only the child's copy of the test, so a body
  // returns its finding as text and the caller compares that with "".
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return "pipe failed";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe_fds[0]);
    ::alarm(30);  // a body stuck in a wait ends the child, so the pipe's end comes
    std::string answer;
    // The order matters: once setuid has given up root, the process may no longer change its
    // groups, so those are dropped first.
    if (as_other &&
        (::setgroups(0, nullptr) != 0 || ::setgid(kOtherGroup) != 0 || ::setuid(kOtherUser) != 0)) {
      answer = "could not drop to the other user";
    } else {
      answer = body();
    }
    // The child then leaves by _exit, which runs no exit handlers and flushes no stdio buffers
    // copied from the parent, so nothing of the test program's output appears twice.
    static_cast<void>(::write(pipe_fds[1], answer.data(), answer.size()));
    ::_exit(0);
  }
  ::close(pipe_fds[1]);
  std::string answer;
  char buffer[256];
  ssize_t got;
  // The read gives 0 only when no process holds the writing end, which is why the parent closed
  // its own copy first. Reading to the end before waiting also keeps a child with an answer larger
  // than the pipe holds from blocking for good.
  while ((got = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0) {
    answer.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(pipe_fds[0]);
  int status = 0;
  if (!fixture::wait_child(child, &status)) return "the child did not end within 30 s";
  // A child ended by its alarm, or by a crash in the body, arrives here, and the status text names
  // the signal.
  if (!WIFEXITED(status)) return "the child did not exit: " + fixture::status_text(status);
  return answer;
}

// The mode is looked at between begin_replacement and the first write, because permissions
// narrowed only later would leave a time in which others could open the file and go on reading
// through that descriptor.
TEST(Replacement, TheNewFileHasItsFinalModeBeforeAByteIsWritten) {
  Folder dir;
  struct Case {
    const char* label;
    mode_t old_mode;  // 0: no file there yet
    mode_t umask;
    mode_t want;
  };
  // An existing target's mode wins over the umask: 0640 stays 0640 under 077, which would turn a
  // newly created file into 0600. Without a target the mode is 0666 less the umask, so 027 gives
  // 0640.
  const Case kCases[] = {
      {"private file", 0600, 022, 0600},
      {"group may read", 0640, 077, 0640},
      {"set-group-ID kept with the group", 02750, 022, 02750},
      {"new file, umask 022", 0, 022, 0644},
      {"new file, umask 027", 0, 027, 0640},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    const std::string target = dir / "view.html";
    fs::remove(target);
    if (c.old_mode != 0) {
      write_text(target, "old");
      ASSERT_EQ(0, ::chmod(target.c_str(), c.old_mode));
    }
    // The umask belongs to the whole process, so it is changed only around begin_replacement. The
    // commit then runs under the old one, which shows that the mode was settled at the start.
    const mode_t old_mask = ::umask(c.umask);
    std::string error;
    std::unique_ptr<Replacement> file = begin_replacement(target, &error);
    ::umask(old_mask);
    ASSERT_NE(nullptr, file) << error;
    const std::string temp = temp_in(dir.path(), "view.html");
    ASSERT_FALSE(temp.empty());
    EXPECT_EQ(c.want, stat_of(temp).st_mode & 07777);
    EXPECT_EQ(0, stat_of(temp).st_size);
    ASSERT_TRUE(file->write("new", 3));
    ASSERT_TRUE(file->commit()) << file->error();
    EXPECT_EQ("new", read_text(target));
    // Checked again after the commit because a write by a user other than root can clear
    // set-group-ID, as in the 02750 case; PosixFiles::flush sets the mode once more for that
    // reason.
    EXPECT_EQ(c.want, stat_of(target).st_mode & 07777);
    EXPECT_EQ(std::vector<std::string>{"view.html"}, entries_of(dir.path()));
  }
}

TEST(Replacement, RootKeepsTheOwnerAndGroupOfAnotherUsersFile) {
  if (!is_root()) RIDEDOV_SKIP("needs root, to own a file as another user");
  Folder dir;
  const std::string target = dir / "theirs.json";
  write_text(target, "old");
  ASSERT_EQ(0, ::chown(target.c_str(), kOtherUser, kOtherGroup));
  // Comes after the chown, since a change of owner can clear the set-user-ID bit. take_on_target
  // keeps the same order for the new file.
  ASSERT_EQ(0, ::chmod(target.c_str(), 04600));
  std::string error;
  std::unique_ptr<Replacement> file = begin_replacement(target, &error);
  ASSERT_NE(nullptr, file) << error;
  const struct stat temp = stat_of(temp_in(dir.path(), "theirs.json"));
  EXPECT_EQ(kOtherUser, temp.st_uid) << "owned by the user before any byte is written";
  EXPECT_EQ(kOtherGroup, temp.st_gid);
  ASSERT_TRUE(file->write("new", 3));
  ASSERT_TRUE(file->commit()) << file->error();
  const struct stat after = stat_of(target);
  EXPECT_EQ(kOtherUser, after.st_uid);
  EXPECT_EQ(kOtherGroup, after.st_gid);
  EXPECT_EQ(04600u, after.st_mode & 07777) << "set-user-ID stays with its own owner";
  // The user still reads what is theirs.
  EXPECT_EQ(
      "",
      in_child([&] { return read_text(target) == "new" ? "" : "the owner cannot read the file"; },
               true));
}

TEST(Replacement, AFileWithHardLinksIsWrittenInPlaceForEveryName) {
  Folder dir;
  const std::string target = dir / "a.svg";
  const std::string other = dir / "b.svg";
  write_text(target, "old content, longer than the new");
  ASSERT_EQ(0, ::link(target.c_str(), other.c_str()));
  ASSERT_EQ(0, ::chmod(target.c_str(), 0640));
  // The inode tells the two ways apart: a rename would put a new inode under a.svg and leave b.svg
  // with the old content.
  const ino_t inode = stat_of(target).st_ino;
  // The first content is shorter than the 32 bytes there, so the target must be cut. The second
  // grows it from 3 to 100000 bytes, more than one piece of kInPlacePiece (65536), so later
  // offsets are written too.
  for (const std::string& content : {std::string("new"), std::string(100000, 'x')}) {
    std::string error;
    ASSERT_TRUE(replace_file(target, content, &error)) << error;
    EXPECT_EQ(content, read_text(target));
    EXPECT_EQ(content, read_text(other));
    EXPECT_EQ(inode, stat_of(target).st_ino);
    EXPECT_EQ(2u, stat_of(target).st_nlink);
    EXPECT_EQ(0640u, stat_of(other).st_mode & 07777);
    EXPECT_EQ((std::vector<std::string>{"a.svg", "b.svg"}), entries_of(dir.path()));
  }
}

TEST(Replacement, SymbolicLinksAreFollowedAndKept) {
  Folder dir;
  fs::create_directory(dir / "game");
  fs::create_directory(dir / "out");
  struct Case {
    const char* label;
    std::string link;
    std::string points_to;  // as the link holds it
    std::string file;       // the file it ends at
    bool exists;
  };
  // A relative link counts from the folder that holds it, not from the working folder: game/far
  // with "../out/far.html" becomes game/../out/far.html. The chain runs game/chain, game/near,
  // out/near, out/page.html. Its last link is made by the first case, so that case has to stay
  // ahead of it.
  const Case kCases[] = {
      {"to a file beside it", dir / "out/near", "page.html", dir / "out/page.html", true},
      {"relative, into another folder", dir / "game/far", "../out/far.html", dir / "out/far.html",
       true},
      {"absolute", dir / "game/abs", dir / "out/abs.html", dir / "out/abs.html", true},
      {"a link to a link", dir / "game/chain", "near", dir / "out/page.html", true},
      {"dangling", dir / "out/dangling", "missing.html", dir / "out/missing.html", false},
      {"dangling, into another folder", dir / "game/away", "../out/away.html",
       dir / "out/away.html", false},
  };
  // The files are written before the loop because two cases end at page.html. A dangling case gets
  // no file, so the replacement has to create one at the end of the link.
  for (const Case& c : kCases) {
    if (c.exists) write_text(c.file, "old");
  }
  // Dangles until the first case makes out/near; symlink does not ask whether its target exists.
  ASSERT_EQ(0, ::symlink("../out/near", (dir / "game/near").c_str()));
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    ::unlink(c.link.c_str());
    ASSERT_EQ(0, ::symlink(c.points_to.c_str(), c.link.c_str()));
    if (c.exists) {
      // An unusual mode, which a umask of 022 or 077 would not give, so finding it afterwards
      // means it was taken from the old file.
      ASSERT_EQ(0, ::chmod(c.file.c_str(), 0604));
    }
    const std::string content = std::string("new for ") + c.label;
    std::string error;
    ASSERT_TRUE(replace_file(c.link, content, &error)) << error;
    // A rename over the path as given would have put a regular file in the link's place and left
    // the file behind it old.
    EXPECT_TRUE(S_ISLNK(stat_of(c.link).st_mode));
    EXPECT_EQ(c.points_to, fs::read_symlink(c.link).string());
    EXPECT_TRUE(S_ISREG(stat_of(c.file).st_mode));
    EXPECT_EQ(content, read_text(c.file));
    if (c.exists) {
      EXPECT_EQ(0604u, stat_of(c.file).st_mode & 07777);
    }
  }
  // Nothing else was made in either folder.
  EXPECT_EQ((std::vector<std::string>{"abs", "away", "chain", "far", "near"}),
            entries_of(dir / "game"));
  EXPECT_EQ((std::vector<std::string>{"abs.html", "away.html", "dangling", "far.html",
                                      "missing.html", "near", "page.html"}),
            entries_of(dir / "out"));

  // A loop of links names no file.
  ASSERT_EQ(0, ::symlink("loop2", (dir / "out/loop1").c_str()));
  ASSERT_EQ(0, ::symlink("loop1", (dir / "out/loop2").c_str()));
  std::string error;
  // lstat and readlink look at one link at a time, so the system does not report this loop.
  // follow_links counts the hops, stops after 40 and sets ELOOP itself.
  EXPECT_FALSE(replace_file(dir / "out/loop1", "x", &error));
  EXPECT_EQ(std::strerror(ELOOP), error);
}

// A rename needs write permission on the folder only, so it would replace a file of mode 0444
// without complaint. The refusal comes from the faccessat check in open_replacement_files, made
// before any new file exists.
TEST(Replacement, AReadOnlyFileIsRefusedUnlessTheUserIsRoot) {
  Folder dir;
  const std::string target = dir / "kept.html";
  write_text(target, "old");
  ASSERT_EQ(0, ::chmod(target.c_str(), 0444));
  // As its unprivileged owner, in a folder the owner may write.
  if (is_root()) {
    // The folder goes to the other user as well, so that the file's own mode is the one thing left
    // to refuse the replacement.
    ASSERT_EQ(0, ::chown(dir.path().c_str(), kOtherUser, kOtherGroup));
    ASSERT_EQ(0, ::chown(target.c_str(), kOtherUser, kOtherGroup));
  }
  const std::string refused = in_child(
      [&]() -> std::string {
        std::string error;
        if (begin_replacement(target, &error) != nullptr) return "a read-only file was taken";
        if (error != "Permission denied") return "the reason was " + error;
        return "";
      },
      is_root());
  EXPECT_EQ("", refused);
  EXPECT_EQ("old", read_text(target));
  EXPECT_EQ(std::vector<std::string>{"kept.html"}, entries_of(dir.path()));
  if (!is_root()) RIDEDOV_SKIP("the rest needs root, who may write any file");
  std::string error;
  ASSERT_TRUE(replace_file(target, "new", &error)) << error;
  EXPECT_EQ("new", read_text(target));
  // For root the check passes and the file is replaced by a rename, so the mode and the owner are
  // here because take_on_target gave them to the new file.
  EXPECT_EQ(0444u, stat_of(target).st_mode & 07777);
  EXPECT_EQ(kOtherUser, stat_of(target).st_uid);
}

TEST(Replacement, ALongNameGetsATemporaryNameWithinTheLimit) {
  Folder dir;
  std::string two_byte_letters;
  while (two_byte_letters.size() < 250) two_byte_letters += "\xC3\xA4";  // U+00E4
  // The letters start at an even and at an odd byte, so that one of the two cuts falls inside
  // a letter whatever the length of the process number.
  for (const std::string& name : {std::string(255, 'n'), std::string(250, 'n') + ".html",
                                  two_byte_letters, "n" + two_byte_letters}) {
    SCOPED_TRACE(name.size());
    const std::string target = dir / name;
    std::string error;
    std::unique_ptr<Replacement> file = begin_replacement(target, &error);
    ASSERT_NE(nullptr, file) << error;
    const std::string temp = fs::path(temp_in(dir.path(), name)).filename().string();
    EXPECT_LE(temp.size(), 255u);
    // The position of ".tmp-" less one for the leading dot is the number of bytes kept of the
    // name. With process 1234 and attempt 0 the suffix has 11 bytes, so of 255 letters 255 - 1 -
    // 11 = 243 are kept.
    const std::size_t kept = temp.find(".tmp-") - 1;
    EXPECT_EQ("." + name.substr(0, kept), temp.substr(0, kept + 1)) << "the name's own start";
    // Shows that the name was really cut, and makes name[kept] below a byte of the name.
    ASSERT_LT(kept, name.size());
    // The first byte left out must not be a continuation byte (binary 10xxxxxx). For U+00E4, 0xA4
    // there gives 0x80 and means a split letter, while 0xC3 gives 0xC0 and means a cut between
    // letters.
    EXPECT_NE(0x80, static_cast<unsigned char>(name[kept]) & 0xC0) << "a letter was cut";
    ASSERT_TRUE(file->write("new", 3));
    ASSERT_TRUE(file->commit()) << file->error();
    EXPECT_EQ("new", read_text(target));
    EXPECT_EQ(std::vector<std::string>{name}, entries_of(dir.path()));
    // temp_in expects the target and the new file alone, so this target has to go before the next
    // name's turn.
    fs::remove(target);
  }
}

// A write that fails midway removes the new file at once and leaves the target as it was.
std::string fail_midway(const std::string& folder, const std::string& target, std::size_t size,
                        const std::string& reason) {
  std::string error;
  std::unique_ptr<Replacement> file = begin_replacement(target, &error);
  if (file == nullptr) return "no replacement: " + error;
  const std::string piece(4096, 'x');
  bool written = true;
  // Written in pieces of 4096 bytes, so that the failure can come after earlier pieces were
  // accepted; the loop stops at the first write that reports false.
  for (std::size_t done = 0; done < size && written; done += piece.size()) {
    written = file->write(piece.data(), piece.size());
  }
  if (written) return "every write succeeded";
  if (file->error() != reason) return "the reason was " + file->error();
  // The folder must hold a file named "other" beside the target, which the callers put there. The
  // list is sorted because entries_of is compared with it in order.
  std::vector<std::string> before{fs::path(target).filename().string(), "other"};
  std::sort(before.begin(), before.end());
  // Looked at while the Replacement is still alive, so the removal is shown to come from the
  // failed write and not from the destructor.
  if (entries_of(folder) != before) return "the new file stayed after the failed write";
  // A commit after a failed write has to refuse, or a partly written file would take the target's
  // place.
  if (file->commit()) return "the commit succeeded";
  file.reset();
  return entries_of(folder) == before ? "" : "a file was left";
}

TEST(Replacement, AFileSizeLimitFailsTheWriteAndRemovesTheNewFile) {
  Folder dir;
  for (const bool hard_link : {false, true}) {
    SCOPED_TRACE(hard_link ? "with a hard link" : "one name");
    const std::string target = dir / "big.json";
    write_text(target, "old");
    // "other" is an unrelated empty file in the first round and a second name of the target in the
    // next. It must be gone before link, which fails on a name that exists.
    fs::remove(dir / "other");
    if (hard_link) {
      ASSERT_EQ(0, ::link(target.c_str(), (dir / "other").c_str()));
    } else {
      write_text(dir / "other", "");
    }
    EXPECT_EQ("", in_child([&]() -> std::string {
                // Set in the child, so the limit ends with it and the test process can go on
                // writing. Past this limit the system also sends SIGXFSZ, whose default action
                // ends a process; EFBIG is seen only where that signal is ignored or handled, and
                // otherwise in_child reports that the child did not exit.
                const struct rlimit limit = {64 * 1024, 64 * 1024};
                if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return "no limit set";
                if (!hard_link)
                  return fail_midway(dir.path(), target, 1 << 20, std::strerror(EFBIG));
                // Written in place: the commit fails, and the target is as it was.
                std::string error;
                if (replace_file(target, std::string(1 << 20, 'n'), &error)) return "written";
                return error == std::strerror(EFBIG) ? "" : "the reason was " + error;
              }));
    EXPECT_EQ("old", read_text(target));
    EXPECT_EQ(3u, stat_of(target).st_size);
    fs::remove(target);
  }
}

TEST(Replacement, AFullDiskFailsTheWriteAndChangesNothing) {
  if (!is_root()) RIDEDOV_SKIP("needs root, to mount a small file system");
  Folder dir;
  const std::string small = dir / "small";
  fs::create_directory(small);
  // Making every mount private before the tmpfs is mounted matters: in a shared mount tree the new
  // mount would pass on to the namespace the test runs in.
  const std::string answer = in_child([&]() -> std::string {
    // A file system of its own in a mount namespace of its own, gone with the child.
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=128k") != 0) {
      // The prefix lets the parent tell a system that forbids the mount, as many containers do,
      // from a failed check, and skip the test instead of failing it.
      return std::string("skip: ") + std::strerror(errno);
    }
    const std::string target = small + "/page.html";
    // Takes 40 of the 128 KiB, so a new file beside it has at most 88 KiB and the 1 MiB of
    // fail_midway runs out midway.
    write_text(target, std::string(40 * 1024, 'o'));
    write_text(small + "/other", "");
    std::string failed = fail_midway(small, target, 1 << 20, std::strerror(ENOSPC));
    if (!failed.empty()) return "one name: " + failed;
    // With hard links, the new content is written in place, where it does not fit: the commit
    // fails and the target is as it was.
    fs::remove(small + "/other");
    if (::link(target.c_str(), (small + "/other").c_str()) != 0) return "no link";
    std::string error;
    // 200 KiB is more than the whole file system holds, so it cannot fit even when the target's
    // own 40 KiB are used again.
    if (replace_file(target, std::string(200 * 1024, 'n'), &error)) return "too much was written";
    if (error != std::strerror(ENOSPC)) return "the reason was " + error;
    if (read_text(target) != std::string(40 * 1024, 'o')) return "the target changed";
    if (entries_of(small) != std::vector<std::string>{"other", "page.html"}) return "a file left";
    return "";
  });
  if (answer.rfind("skip: ", 0) == 0) RIDEDOV_SKIP("no tmpfs could be mounted: " << answer);
  EXPECT_EQ("", answer);
}

// A child that replaces the target three times, then begins a fourth and waits, mid-write, for
// the signal; it says "ready" once the new file holds bytes.
pid_t start_writer(const std::string& target, int ready_fd) {
  const pid_t child = ::fork();
  if (child != 0) return child;
  // The finished replacements leave "content 3" as the text that must survive the signal. They
  // also make the fourth one record its new file again after earlier records were taken back.
  for (int i = 1; i <= 3; ++i) {
    std::string error;
    if (!replace_file(target, "content " + std::to_string(i), &error)) ::_exit(3);
  }
  std::string error;
  std::unique_ptr<Replacement> file = begin_replacement(target, &error);
  // The exit codes 3 and 4 say which stage failed. Either exit also closes the child's end of the
  // pipe without the word "ready".
  if (file == nullptr || !file->write("half of it", 10)) ::_exit(4);
  static_cast<void>(::write(ready_fd, "ready", 5));
  while (true) ::pause();
}

bool is_ignored(int signal_number) {
  // With no new action given, sigaction only reports the present one and changes nothing.
  struct sigaction now {};
  return ::sigaction(signal_number, nullptr, &now) == 0 && now.sa_handler == SIG_IGN;
}

// A signal the suite was started with ignored (SIGHUP under nohup, SIGINT in a shell's
// background job) leaves the writer mid-write, as it would the program; SIGTERM then ends it.
TEST(Replacement, ASignalMidWriteRemovesTheNewFileAndEndsTheProgramAsItWould) {
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal_number));
    const bool ignored = is_ignored(signal_number);
    Folder dir;
    const std::string target = dir / "out.html";
    int ready[2];
    ASSERT_EQ(0, ::pipe(ready));
    const pid_t child = start_writer(target, ready[1]);
    ::close(ready[1]);
    // The parent has closed its copy of the writing end by now, so a writer that dies early ends
    // the pipe instead of leaving it open.
    char word[5] = {};
    const bool ready_in_time = fixture::read_within(ready[0], word, sizeof word);
    ::close(ready[0]);
    // Done before the ASSERT below, which leaves the test at once: a writer waiting in pause would
    // otherwise outlive it.
    if (!ready_in_time) ::kill(child, SIGKILL);
    ASSERT_TRUE(ready_in_time) << "the writer did not begin its fourth replacement";
    EXPECT_EQ(2u, entries_of(dir.path()).size()) << "the new file is there, mid-write";
    ASSERT_EQ(0, ::kill(child, signal_number));
    int status = 0;
    if (ignored) {
      // Still running after the wait means that the ignored signal did not end it; SIGTERM then
      // does, so the checks below hold for both ways.
      ASSERT_TRUE(fixture::still_running_after(child, 200, &status))
          << "an ignored signal ended the writer: " << fixture::status_text(status);
      ASSERT_EQ(0, ::kill(child, SIGTERM));
    }
    ASSERT_TRUE(fixture::wait_child(child, &status)) << "the signal did not end the writer";
    // Ended by the signal, not by an exit code: whoever started the program must see the same
    // status as if nothing had been removed on the way.
    EXPECT_TRUE(WIFSIGNALED(status)) << fixture::status_text(status);
    if (WIFSIGNALED(status)) {
      EXPECT_EQ(ignored ? SIGTERM : signal_number, WTERMSIG(status));
    }
    EXPECT_EQ(std::vector<std::string>{"out.html"}, entries_of(dir.path()));
    EXPECT_EQ("content 3", read_text(target));
  }
}

TEST(Replacement, AnIgnoredSignalStaysIgnored) {
  Folder dir;
  const std::string answer = in_child([&]() -> std::string {
    // Set before begin_replacement, which records the new file for removal by a signal: that must
    // not replace the ignoring. It is done in a child so that the test process keeps its own
    // setting for SIGHUP.
    std::signal(SIGHUP, SIG_IGN);  // as nohup starts a program
    std::string error;
    std::unique_ptr<Replacement> file = begin_replacement(dir / "page.html", &error);
    if (file == nullptr) return error;
    ::raise(SIGHUP);
    // raise returns only once the signal has been dealt with, so a write and a commit that succeed
    // here show that neither the process nor the new file was lost.
    if (!file->write("new", 3) || !file->commit()) return file->error();
    return read_text(dir / "page.html") == "new" ? "" : "not written";
  });
  EXPECT_EQ("", answer);
}

TEST(Replacement, NoOtherUserCanOpenTheNewFileOfAPrivateTarget) {
  if (!is_root()) {
    RIDEDOV_SKIP(
        "needs root, to try the new file as another user (an unprivileged test "
        "process has no second user to be)");
  }
  Folder dir;  // 0755: the other user may list it and see the new file's name
  const std::string target = dir / "private.html";
  write_text(target, "old secret");
  ASSERT_EQ(0, ::chmod(target.c_str(), 0600));
  std::string error;
  std::unique_ptr<Replacement> file = begin_replacement(target, &error);
  ASSERT_NE(nullptr, file) << error;
  const std::string secret(100000, 's');
  // Another user tries after each piece, so the file is tested while it grows and not just when it
  // is new. The attempt runs in a child that has dropped root, since root may open a file whatever
  // its mode.
  for (int piece = 0; piece < 10; ++piece) {
    ASSERT_TRUE(file->write(secret.data(), secret.size()));
    const std::string opened = in_child(
        [&]() -> std::string {
          for (const std::string& name : entries_of(dir.path())) {
            if (name == "private.html") continue;
            const int fd = ::open((dir / name).c_str(), O_RDONLY);
            if (fd >= 0) {
              ::close(fd);
              return "another user opened " + name;
            }
            // Only EACCES counts as refused. Another error, or a listing without the new file,
            // would mean that the permissions were not put to the test, so both are reported as
            // failures.
            if (errno != EACCES) return std::string("open failed: ") + std::strerror(errno);
            return "";
          }
          return "no new file seen";
        },
        true);
    ASSERT_EQ("", opened);
  }
  ASSERT_TRUE(file->commit()) << file->error();
  EXPECT_EQ(0600u, stat_of(target).st_mode & 07777);
  EXPECT_EQ(secret.size() * 10, read_text(target).size());
}

}  // namespace
}  // namespace ridedov::platform
