// What a replacement keeps of the target: its every name, owner, ACL and extended attributes,
// by an in-place write where a new file could not keep them, and that write all or nothing; and
// the links it refuses to follow in a shared folder. Faults are injected at each step of the
// in-place write through the system's side (replacement_system.h).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/replacement.h"
#include "platform/replacement_system.h"
#include "platform/signals.h"
#include "support/child_wait.h"
#include "support/temp_folder.h"
#include "support/unprivileged.h"

namespace ridedov::platform {
namespace {

namespace fs = std::filesystem;

using fixture::entries_of;
using fixture::read_text;
using fixture::write_text;

// A folder other users may look in, given back its modes before it goes, since some cases take
// the owner's write permission away.
class Folder : public fixture::TempFolder {
 public:
  Folder() : TempFolder("keep", Others::kMayLook, Removal::kReopened) {}
};

struct stat stat_of(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(0, ::lstat(path.c_str(), &info)) << path;
  return info;
}

bool is_root() { return ::geteuid() == 0; }

// Passes every step to the system's files of an in-place replacement, but at the n-th step
// that changes the target (reservation, write, flush, cut) fails it, a write after half its
// bytes, or raises SIGTERM just before it (which no shell starts a suite with ignored).
class Injected final : public ReplacementFiles {
 public:
  enum class Fault { kFail, kSignal };
  Injected(std::unique_ptr<ReplacementFiles> real, int at, Fault fault)
      : real_(std::move(real)), at_(at), fault_(fault) {}

  bool write(const char* data, std::size_t size, std::string* reason) override {
    return real_->write(data, size, reason);
  }
  bool close_device(std::string* reason) override { return real_->close_device(reason); }
  bool flush(std::string* reason) override { return real_->flush(reason); }
  bool rename_over_target(std::string* reason) override {
    return real_->rename_over_target(reason);
  }
  bool flush_folder(std::string* reason) override { return real_->flush_folder(reason); }
  void discard() override { real_->discard(); }
  bool read_target(std::size_t most, std::string* bytes, std::uint64_t* size,
                   std::string* reason) override {
    return real_->read_target(most, bytes, size, reason);
  }
  bool reserve_target(std::uint64_t size, std::string* reason) override {
    return !hit(reason) && real_->reserve_target(size, reason);
  }
  bool write_target(std::uint64_t at, const char* data, std::size_t size,
                    std::string* reason) override {
    if (hit(reason)) {
      std::string ignored;
      real_->write_target(at, data, size / 2, &ignored);
      return false;
    }
    return real_->write_target(at, data, size, reason);
  }
  bool cut_target(std::uint64_t size, std::string* reason) override {
    if (hit(reason)) return false;
    if (!real_->cut_target(size, reason)) return false;
    cut_ = true;
    return true;
  }
  bool flush_target(std::string* reason) override {
    return !hit(reason) && real_->flush_target(reason);
  }

  /// True once the fault was injected; `after_cut` when the target had been cut by then.
  bool injected() const { return injected_; }
  bool after_cut() const { return injected_after_cut_; }

 private:
  // Counts a step; true when it is to fail.
  bool hit(std::string* reason) {
    if (++steps_ != at_) return false;
    injected_ = true;
    injected_after_cut_ = cut_;
    if (fault_ == Fault::kSignal) {
      ::raise(SIGTERM);
      return false;
    }
    *reason = std::strerror(EIO);
    return true;
  }

  std::unique_ptr<ReplacementFiles> real_;
  int at_;
  Fault fault_;
  int steps_ = 0;
  bool cut_ = false;
  bool injected_ = false;
  bool injected_after_cut_ = false;
};

// Begins replacing `target` with the fault at step `at`; null when it is not written in place.
std::unique_ptr<Replacement> begin_injected(const std::string& target, int at,
                                            Injected::Fault fault, Injected** files) {
  ReplacementKind kind = ReplacementKind::kRename;
  std::string error;
  std::unique_ptr<ReplacementFiles> real = open_replacement_files(target, &kind, &error);
  if (real == nullptr || kind != ReplacementKind::kInPlace) return nullptr;
  auto injected = std::make_unique<Injected>(std::move(real), at, fault);
  *files = injected.get();
  return replacement_of(kind, std::move(injected));
}

struct Contents {
  const char* label;
  std::string old_bytes;
  std::string new_bytes;  // several pieces of an in-place write
};

// `target` made afresh with `bytes`, and `other` a second name of the same file.
void make_linked(const std::string& target, const std::string& other, const std::string& bytes) {
  fs::remove(target);
  fs::remove(other);
  write_text(target, bytes);
  ASSERT_EQ(0, ::link(target.c_str(), other.c_str()));
}

std::vector<Contents> content_cases() {
  return {{"longer than the old", std::string(150000, 'o'), std::string(200000, 'n')},
          {"shorter than the old", std::string(150000, 'o'), std::string(70000, 'n')}};
}

TEST(InPlace, AFailureAtAnyStepLeavesTheOldBytesOrTheNew) {
  Folder dir;
  const std::string target = dir / "a.html";
  const std::string other = dir / "b.html";
  for (const Contents& c : content_cases()) {
    for (int at = 1;; ++at) {
      SCOPED_TRACE(std::string(c.label) + ", step " + std::to_string(at));
      ASSERT_NO_FATAL_FAILURE(make_linked(target, other, c.old_bytes));
      Injected* files = nullptr;
      std::unique_ptr<Replacement> file =
          begin_injected(target, at, Injected::Fault::kFail, &files);
      ASSERT_NE(nullptr, file);
      ASSERT_TRUE(file->write(c.new_bytes.data(), c.new_bytes.size()));
      const bool committed = file->commit();
      const std::string error = file->error();
      const bool injected = files->injected();
      const bool after_cut = files->after_cut();
      file.reset();  // the files with it
      if (!injected) {
        EXPECT_TRUE(committed) << error;
        EXPECT_EQ(c.new_bytes, read_text(other));
        break;
      }
      EXPECT_FALSE(committed);
      EXPECT_EQ(std::strerror(EIO), error);
      // Past the cut the new content is in place and only the flush failed.
      EXPECT_EQ(after_cut ? c.new_bytes : c.old_bytes, read_text(other));
      EXPECT_EQ(2u, entries_of(dir.path()).size());
    }
  }
}

TEST(InPlace, ASignalAtAnyStepWaitsUntilTheNewBytesAreWhole) {
  Folder dir;
  const std::string target = dir / "a.html";
  const std::string other = dir / "b.html";
  for (const Contents& c : content_cases()) {
    for (int at = 1;; ++at) {
      SCOPED_TRACE(std::string(c.label) + ", step " + std::to_string(at));
      ASSERT_NO_FATAL_FAILURE(make_linked(target, other, c.old_bytes));
      const pid_t child = ::fork();
      if (child == 0) {
        guard_replacements_against_signals();
        Injected* files = nullptr;
        std::unique_ptr<Replacement> file =
            begin_injected(target, at, Injected::Fault::kSignal, &files);
        if (file == nullptr || !file->write(c.new_bytes.data(), c.new_bytes.size())) ::_exit(3);
        if (!file->commit()) ::_exit(4);
        ::_exit(files->injected() ? 5 : 0);  // 0: the steps ran out before the signal
      }
      int status = 0;
      ASSERT_TRUE(fixture::wait_child(child, &status)) << "step " << at << ": no end within 30 s";
      if (WIFEXITED(status) && WEXITSTATUS(status) == 0) break;
      ASSERT_TRUE(WIFSIGNALED(status)) << fixture::status_text(status);
      EXPECT_EQ(SIGTERM, WTERMSIG(status));
      EXPECT_EQ(c.new_bytes, read_text(other));
    }
  }
}

// What a run as the unprivileged identity makes of the file it replaces.
std::string replace_unprivileged(const std::string& target, const std::string& bytes) {
  return fixture::in_unprivileged_child([&]() -> std::string {
    std::string error;
    return replace_file(target, bytes, &error) ? "" : error;
  });
}

TEST(InPlace, AWritableFileInAFolderTheUserMayNotWriteIsWrittenInPlace) {
  Folder dir;
  const std::string target = dir / "page.html";
  write_text(target, "old, longer than the new");
  ASSERT_EQ(0, ::chmod(target.c_str(), 0666));
  ASSERT_EQ(0, ::chmod(dir.path().c_str(), 0555));
  const ino_t inode = stat_of(target).st_ino;
  EXPECT_EQ("", replace_unprivileged(target, "new"));
  EXPECT_EQ("new", read_text(target));
  EXPECT_EQ(inode, stat_of(target).st_ino);
  EXPECT_EQ(1u, entries_of(dir.path()).size());
  // A file not there yet still needs the folder.
  EXPECT_EQ("Permission denied", replace_unprivileged(dir / "new.html", "new"));
}

TEST(InPlace, AFileOfAnotherOwnerKeepsItsOwnerWhenAGroupMemberWritesIt) {
  if (!is_root())
    RIDEDOV_SKIP("needs root, to give the file to one user and the folder to another");
  const fixture::Identity who = fixture::unprivileged_identity();
  Folder dir;
  ASSERT_EQ(0, ::chown(dir.path().c_str(), who.uid, who.gid));
  const std::string target = dir / "shared.html";
  write_text(target, "old");
  ASSERT_EQ(0, ::chown(target.c_str(), 0, who.gid));
  ASSERT_EQ(0, ::chmod(target.c_str(), 0664));
  EXPECT_EQ("", replace_unprivileged(target, "new content"));
  const struct stat after = stat_of(target);
  EXPECT_EQ("new content", read_text(target));
  EXPECT_EQ(0u, after.st_uid);
  EXPECT_EQ(who.gid, after.st_gid);
  EXPECT_EQ(0664u, after.st_mode & 07777);
  EXPECT_EQ(1u, entries_of(dir.path()).size());
}

// A POSIX ACL as the system.posix_acl_* attributes hold it: a version, then entries of a tag,
// permissions and an id, in the order of the tags.
std::string acl_of(const std::vector<std::uint32_t>& entries) {
  std::string bytes;
  const auto put = [&](std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  put(2, 4);
  for (std::size_t i = 0; i + 3 <= entries.size(); i += 3) {
    put(entries[i], 2);
    put(entries[i + 1], 2);
    put(entries[i + 2], 4);
  }
  return bytes;
}

constexpr std::uint32_t kUserObj = 0x01, kUser = 0x02, kGroupObj = 0x04, kMask = 0x10,
                        kOtherTag = 0x20, kNoId = 0xFFFFFFFF;

std::string attribute(const std::string& path, const char* name) {
  std::string value(4096, '\0');
  const ssize_t got = ::lgetxattr(path.c_str(), name, value.data(), value.size());
  return got < 0 ? std::string("none: ") + std::strerror(errno)
                 : value.substr(0, static_cast<std::size_t>(got));
}

TEST(Attributes, AnAclAndExtendedAttributesGoWithTheNewContent) {
  Folder dir;
  const std::string target = dir / "map.svg";
  write_text(target, "old");
  ASSERT_EQ(0, ::chmod(target.c_str(), 0640));
  const std::string note = "kept by the user";
  if (::setxattr(target.c_str(), "user.note", note.data(), note.size(), 0) != 0) {
    RIDEDOV_SKIP(
        "the temporary folder's file system has no extended attributes: " << std::strerror(errno));
  }
  // A named user may read and write; the mask allows it, the owning group only reads.
  const std::string acl = acl_of({kUserObj, 6, kNoId, kUser, 6, 65534, kGroupObj, 4, kNoId, kMask,
                                  6, kNoId, kOtherTag, 0, kNoId});
  if (::setxattr(target.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0) {
    RIDEDOV_SKIP("the temporary folder's file system has no ACLs: " << std::strerror(errno));
  }
  const std::string acl_before = attribute(target, "system.posix_acl_access");
  const mode_t mode_before = stat_of(target).st_mode & 07777;
  const ino_t inode = stat_of(target).st_ino;
  std::string error;
  ASSERT_TRUE(replace_file(target, "new", &error)) << error;
  EXPECT_EQ("new", read_text(target));
  EXPECT_NE(inode, stat_of(target).st_ino) << "replaced by a new file";
  EXPECT_EQ(note, attribute(target, "user.note"));
  EXPECT_EQ(acl_before, attribute(target, "system.posix_acl_access"));
  EXPECT_EQ(mode_before, stat_of(target).st_mode & 07777) << "the group's bits are the mask";

  // An ACL the new file gets from its folder, which the target lacks, is taken away.
  const std::string inherited = acl_of({kUserObj, 7, kNoId, kUser, 7, 65534, kGroupObj, 5, kNoId,
                                        kMask, 7, kNoId, kOtherTag, 5, kNoId});
  ASSERT_EQ(0, ::setxattr(dir.path().c_str(), "system.posix_acl_default", inherited.data(),
                          inherited.size(), 0));
  ASSERT_EQ(0, ::removexattr(target.c_str(), "system.posix_acl_access"));
  ASSERT_EQ(0, ::chmod(target.c_str(), 0600));
  ASSERT_TRUE(replace_file(target, "newer", &error)) << error;
  EXPECT_EQ("newer", read_text(target));
  EXPECT_EQ(std::string("none: ") + std::strerror(ENODATA),
            attribute(target, "system.posix_acl_access"));
  EXPECT_EQ(0600u, stat_of(target).st_mode & 07777);
  EXPECT_EQ(1u, entries_of(dir.path()).size());
}

const char kForeignLink[] = "not following a symbolic link of another user in a shared folder";

TEST(Links, InAStickyFolderForAllOnlyALinkOfTheUserOrTheFoldersOwnerIsFollowed) {
  struct Case {
    const char* label;
    bool link_of_other;    // the link belongs to the other user, else to the user
    bool folder_of_other;  // the sticky folder belongs to the other user
    bool followed;
  };
  const Case kCases[] = {
      {"the user's own link", false, false, true},
      {"another user's link", true, false, false},
      {"the folder owner's link", true, true, true},
  };
  constexpr uid_t kOther = 65534;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    if ((c.link_of_other || c.folder_of_other) && !is_root()) {
      RIDEDOV_SKIP("needs root, to give a link to another user");
    }
    Folder dir;
    const std::string shared = dir / "shared";
    fs::create_directory(shared);
    ASSERT_EQ(0, ::chmod(shared.c_str(), 01777));
    if (c.folder_of_other) {
      ASSERT_EQ(0, ::chown(shared.c_str(), kOther, kOther));
    }
    const std::string mine = dir / "mine.html";
    write_text(mine, "old");
    const std::string link = shared + "/q.html";
    ASSERT_EQ(0, ::symlink(mine.c_str(), link.c_str()));
    if (c.link_of_other) {
      ASSERT_EQ(0, ::lchown(link.c_str(), kOther, kOther));
    }
    std::string error;
    EXPECT_EQ(c.followed, replace_file(link, "new", &error));
    EXPECT_EQ(c.followed ? "" : kForeignLink, error);
    EXPECT_EQ(c.followed ? "new" : "old", read_text(mine));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(1u, entries_of(shared).size());
    EXPECT_EQ(2u, entries_of(dir.path()).size());
  }
  // Outside a shared folder another user's link is followed, as the system follows it.
  if (!is_root()) return;
  Folder dir;
  write_text(dir / "mine.html", "old");
  ASSERT_EQ(0, ::symlink("mine.html", (dir / "link.html").c_str()));
  ASSERT_EQ(0, ::lchown((dir / "link.html").c_str(), kOther, kOther));
  std::string error;
  EXPECT_TRUE(replace_file(dir / "link.html", "new", &error)) << error;
  EXPECT_EQ("new", read_text(dir / "mine.html"));
}

}  // namespace
}  // namespace ridedov::platform
