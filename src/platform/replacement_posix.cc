// The system calls of a replacement on POSIX systems: every step after the first happens in
// the target's folder, held open as a descriptor, so that a folder renamed meanwhile changes
// nothing.
#ifndef _FILE_OFFSET_BITS
#define _FILE_OFFSET_BITS 64  // 64-bit off_t on 32-bit systems too, before any system header
#endif
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/descriptor_posix.h"
#include "platform/replacement_system.h"
#include "platform/signals.h"
#include "platform/system_error.h"

namespace ridedov::platform {

namespace {

// Writes all of data to fd; false with errno set on a failed write.
bool write_all(int fd, const char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t wrote = ::write(fd, data + done, size - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0) return false;
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

// Copies all of the file `from` into the file `to` from its start and cuts `to` there. Space
// for the longer content is taken first, so that a full disk fails before a byte changes.
bool copy_into(int from, int to, int* code) {
  struct stat source;
  struct stat target;
  if (::fstat(from, &source) != 0 || ::fstat(to, &target) != 0) {
    *code = errno;
    return false;
  }
  if (source.st_size > target.st_size) {
    const int reserved = ::posix_fallocate(to, target.st_size, source.st_size - target.st_size);
    if (reserved != 0 && reserved != EINVAL && reserved != EOPNOTSUPP) {
      // Given back as far as it can be; the failure reported is the reservation's.
      const int given_back = ::ftruncate(to, target.st_size);
      static_cast<void>(given_back);
      *code = reserved;
      return false;
    }
  }
  std::vector<char> buffer(std::size_t{1} << 16);
  off_t at = 0;
  while (true) {
    const ssize_t got = ::pread(from, buffer.data(), buffer.size(), at);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      *code = errno;
      return false;
    }
    if (got == 0) break;
    std::size_t done = 0;
    while (done < static_cast<std::size_t>(got)) {
      const ssize_t wrote = ::pwrite(to, buffer.data() + done, static_cast<std::size_t>(got) - done,
                                     at + static_cast<off_t>(done));
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote < 0) {
        *code = errno;
        return false;
      }
      done += static_cast<std::size_t>(wrote);
    }
    at += got;
  }
  if (::ftruncate(to, at) != 0 || ::fsync(to) != 0) {
    *code = errno;
    return false;
  }
  return true;
}

// Sets *reason to the description of `code`; returns false, for a failed step to return.
bool failed(std::string* reason, int code) {
  set_error(reason, code);
  return false;
}

class PosixFiles final : public ReplacementFiles {
 public:
  /// Writes into fd, the new file `temp` in `folder` (or the target itself, for a device).
  /// `mode`: the permissions it was given, 0 when none of its own.
  PosixFiles(Descriptor folder, bool folder_syncs, std::string name, std::string temp,
             Descriptor fd, mode_t mode = 0)
      : folder_(std::move(folder)),
        folder_syncs_(folder_syncs),
        name_(std::move(name)),
        temp_(std::move(temp)),
        fd_(std::move(fd)),
        mode_(mode) {}

  bool write(const char* data, std::size_t size, std::string* reason) override {
    return write_all(fd_.get(), data, size) || failed(reason, errno);
  }

  bool close_device(std::string* reason) override {
    return ::close(fd_.release()) == 0 || failed(reason, errno);
  }

  bool flush(std::string* reason) override {
    // A write by a user other than root clears set-user-ID and set-group-ID: given again.
    if ((mode_ & (S_ISUID | S_ISGID)) != 0) static_cast<void>(::fchmod(fd_.get(), mode_));
    return ::fsync(fd_.get()) == 0 || failed(reason, errno);
  }

  bool copy_into_target(std::string* reason) override {
    Descriptor target(::openat(folder_.get(), name_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
    int code = 0;
    if (target.get() < 0) return failed(reason, errno);
    if (!copy_into(fd_.get(), target.get(), &code)) return failed(reason, code);
    return ::close(target.release()) == 0 || failed(reason, errno);
  }

  bool rename_over_target(std::string* reason) override {
    if (::close(fd_.release()) != 0) return failed(reason, errno);
    const SignalsHeld held;
    if (::renameat(folder_.get(), temp_.c_str(), folder_.get(), name_.c_str()) != 0) {
      return failed(reason, errno);
    }
    disarm_removal(folder_.get());
    temp_.clear();
    return true;
  }

  bool flush_folder(std::string* reason) override {
    // A file system that cannot flush a folder says so with EINVAL; there is nothing more to do
    // there.
    return !folder_syncs_ || ::fsync(folder_.get()) == 0 || errno == EINVAL ||
           failed(reason, errno);
  }

  void discard() override {
    fd_ = Descriptor();
    if (temp_.empty()) return;
    const SignalsHeld held;
    ::unlinkat(folder_.get(), temp_.c_str(), 0);
    disarm_removal(folder_.get());
    temp_.clear();
  }

 private:
  Descriptor folder_;
  bool folder_syncs_;
  std::string name_;
  std::string temp_;  // empty once removed or renamed, and for a device
  Descriptor fd_;
  mode_t mode_;
};

// The path a chain of symbolic links leads to, to the first name that is no link (which may
// not exist: *exists says). False with *code set when a step fails.
bool follow_links(std::string path, std::string* final_path, struct stat* info, bool* exists,
                  int* code) {
  for (int hop = 0; hop < 40; ++hop) {
    if (::lstat(path.c_str(), info) != 0) {
      if (errno != ENOENT) {
        *code = errno;
        return false;
      }
      *exists = false;
      *final_path = path;
      return true;
    }
    if (!S_ISLNK(info->st_mode)) {
      *exists = true;
      *final_path = path;
      return true;
    }
    std::vector<char> link(static_cast<std::size_t>(info->st_size > 0 ? info->st_size : 255) + 1);
    const ssize_t length = ::readlink(path.c_str(), link.data(), link.size());
    if (length < 0) {
      *code = errno;
      return false;
    }
    if (static_cast<std::size_t>(length) == link.size()) continue;  // grew meanwhile: again
    const std::string to(link.data(), static_cast<std::size_t>(length));
    const std::size_t slash = path.rfind('/');
    path = to.empty() || to[0] == '/' || slash == std::string::npos
               ? to
               : path.substr(0, slash + 1) + to;
  }
  *code = ELOOP;
  return false;
}

// Gives the new file the target's owner and group where the user may, then its permissions:
// set-user-ID and set-group-ID only where the owner and group they name were kept. Returns the
// permissions given.
mode_t take_on_target(int fd, const struct stat& target) {
  struct stat made;
  if (::fstat(fd, &made) != 0) return 0600;
  bool owner_kept = made.st_uid == target.st_uid;
  bool group_kept = made.st_gid == target.st_gid;
  if (!owner_kept || !group_kept) {
    if (::fchown(fd, target.st_uid, target.st_gid) == 0) {
      owner_kept = group_kept = true;
    } else if (!group_kept && ::fchown(fd, static_cast<uid_t>(-1), target.st_gid) == 0) {
      group_kept = true;
    }
  }
  mode_t mode = target.st_mode & 07777;
  if (!owner_kept) mode &= static_cast<mode_t>(~S_ISUID);
  if (!group_kept) mode &= static_cast<mode_t>(~S_ISGID);
  // A file system without permissions (FAT) refuses; the file is then as it would be anyway.
  static_cast<void>(::fchmod(fd, mode));
  return mode;
}

}  // namespace

std::unique_ptr<ReplacementFiles> open_replacement_files(const std::string& path,
                                                         ReplacementKind* kind,
                                                         std::string* error) {
  std::string target;
  struct stat existing {};
  bool exists = false;
  int code = 0;
  if (!follow_links(path, &target, &existing, &exists, &code)) {
    set_error(error, code);
    return nullptr;
  }
  if (exists && S_ISDIR(existing.st_mode)) {
    set_error(error, EISDIR);
    return nullptr;
  }
  if (exists && !S_ISREG(existing.st_mode)) {
    // A device or a pipe (/dev/null, /dev/stdout) is written as it is: a file put in its
    // place would break it for everyone.
    Descriptor fd(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) {
      set_error(error, errno);
      return nullptr;
    }
    *kind = ReplacementKind::kDevice;
    return std::make_unique<PosixFiles>(Descriptor(), false, target, std::string(), std::move(fd));
  }
  const std::size_t slash = target.rfind('/');
  const std::string folder_path = slash == std::string::npos ? std::string(".")
                                  : slash == 0               ? std::string("/")
                                                             : target.substr(0, slash);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  if (name.empty()) {  // "folder/": a file cannot be made there
    set_error(error, EISDIR);
    return nullptr;
  }
  // The folder as a descriptor of its own: every later step happens in the same folder.
  bool folder_syncs = true;
  Descriptor folder(::open(folder_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK));
#ifdef O_PATH
  if (folder.get() < 0 && errno == EACCES) {  // a folder that may be written but not listed
    folder = Descriptor(::open(folder_path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    folder_syncs = false;
  }
#endif
  if (folder.get() < 0) {
    set_error(error, errno);
    return nullptr;
  }
  // Refused as opening it for writing would be: a read-only file stays as it is, except for
  // root, who may write any file.
  if (exists && ::faccessat(folder.get(), name.c_str(), W_OK, AT_EACCESS) != 0) {
    set_error(error, errno);
    return nullptr;
  }
  *kind = exists && existing.st_nlink > 1 ? ReplacementKind::kInPlace : ReplacementKind::kRename;
  const long limit = ::fpathconf(folder.get(), _PC_NAME_MAX);
  const auto process = static_cast<unsigned long>(::getpid());
  std::string temp;
  Descriptor fd;
  int failure = 0;
  const bool made = make_unique_file([&](int attempt) {
    temp = temp_name(name, limit, process, attempt);
    const SignalsHeld held;
    fd = Descriptor(::openat(folder.get(), temp.c_str(),
                             O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600));
    if (fd.get() >= 0) {
      arm_removal(folder.get(), temp);
      return NewFileMade::kMade;
    }
    failure = errno;
    return failure == EEXIST ? NewFileMade::kNameTaken : NewFileMade::kFailed;
  });
  if (!made) {
    set_error(error, failure);
    return nullptr;
  }
  mode_t mode = 0;
  if (*kind == ReplacementKind::kRename && exists) {
    mode = take_on_target(fd.get(), existing);
  } else if (*kind == ReplacementKind::kRename) {
    // A new file gets what creating it directly would give it.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    static_cast<void>(::fchmod(fd.get(), 0666 & ~mask));
  }
  return std::make_unique<PosixFiles>(std::move(folder), folder_syncs, name, std::move(temp),
                                      std::move(fd), mode);
}

}  // namespace ridedov::platform
