// The system calls of a replacement on POSIX systems: every step after the first happens in
// the target's folder, held open as a descriptor, so that a folder renamed meanwhile changes
// nothing.
#ifndef _FILE_OFFSET_BITS
#define _FILE_OFFSET_BITS 64  // 64-bit off_t on 32-bit systems too, before any system header
#endif
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#ifdef __linux__
#include <sys/xattr.h>
#endif
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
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

// Why a link is not followed: the system's rule for shared folders would not follow it either.
constexpr char kForeignLink[] = "not following a symbolic link of another user in a shared folder";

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

// Writes all of data to fd at offset `at`; false with errno set on a failed write.
bool pwrite_all(int fd, std::uint64_t at, const char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t wrote = ::pwrite(fd, data + done, size - done, static_cast<off_t>(at + done));
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0) return false;
    done += static_cast<std::size_t>(wrote);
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
  /// Writes over the target, open for reading and writing as `target`.
  explicit PosixFiles(Descriptor target) : folder_syncs_(false), target_(std::move(target)) {}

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
    target_ = Descriptor();
    if (temp_.empty()) return;
    const SignalsHeld held;
    ::unlinkat(folder_.get(), temp_.c_str(), 0);
    disarm_removal(folder_.get());
    temp_.clear();
  }

  bool read_target(std::size_t most, std::string* bytes, std::uint64_t* size,
                   std::string* reason) override {
    struct stat info {};
    if (::fstat(target_.get(), &info) != 0) return failed(reason, errno);
    *size = static_cast<std::uint64_t>(info.st_size);
    bytes->assign(static_cast<std::size_t>(std::min<std::uint64_t>(most, *size)), '\0');
    std::size_t done = 0;
    while (done < bytes->size()) {
      const ssize_t got =
          ::pread(target_.get(), &(*bytes)[done], bytes->size() - done, static_cast<off_t>(done));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return failed(reason, errno);
      if (got == 0) break;  // cut shorter meanwhile
      done += static_cast<std::size_t>(got);
    }
    bytes->resize(done);
    return true;
  }

  bool reserve_target(std::uint64_t size, std::string* reason) override {
    struct stat info {};
    if (::fstat(target_.get(), &info) != 0) return failed(reason, errno);
    const auto now = static_cast<std::uint64_t>(info.st_size);
    if (size <= now) return true;
    const int reserved =
        ::posix_fallocate(target_.get(), static_cast<off_t>(now), static_cast<off_t>(size - now));
    // A file system that cannot reserve space says so; the writes then find a full disk.
    return reserved == 0 || reserved == EINVAL || reserved == EOPNOTSUPP ||
           failed(reason, reserved);
  }

  bool write_target(std::uint64_t at, const char* data, std::size_t size,
                    std::string* reason) override {
    return pwrite_all(target_.get(), at, data, size) || failed(reason, errno);
  }

  bool cut_target(std::uint64_t size, std::string* reason) override {
    return ::ftruncate(target_.get(), static_cast<off_t>(size)) == 0 || failed(reason, errno);
  }

  bool flush_target(std::string* reason) override {
    return ::fsync(target_.get()) == 0 || failed(reason, errno);
  }

 private:
  Descriptor folder_;
  bool folder_syncs_;
  std::string name_;
  std::string temp_;  // empty once removed or renamed, and for a device
  Descriptor fd_;
  Descriptor target_;  // the target, for an in-place replacement
  mode_t mode_ = 0;
};

// The folder part of `path` ("." for a bare name) and its last name.
void split_path(const std::string& path, std::string* folder, std::string* name) {
  const std::size_t slash = path.rfind('/');
  *folder = slash == std::string::npos ? std::string(".")
            : slash == 0               ? std::string("/")
                                       : path.substr(0, slash);
  *name = slash == std::string::npos ? path : path.substr(slash + 1);
}

// True when the system's own rule for shared folders lets the user follow the link `link`
// (whose lstat is `info`): in a sticky folder that everyone may write, only a link of the user
// or of the folder's owner, so that no other user's link can send the write to a file of the
// user's.
bool may_follow(const std::string& link, const struct stat& info) {
  std::string folder;
  std::string name;
  split_path(link, &folder, &name);
  struct stat shared {};
  if (::stat(folder.c_str(), &shared) != 0) return true;  // the link's lstat found it
  const bool sticky_for_all = (shared.st_mode & S_ISVTX) != 0 && (shared.st_mode & S_IWOTH) != 0;
  return !sticky_for_all || info.st_uid == ::geteuid() || info.st_uid == shared.st_uid;
}

// The path a chain of symbolic links leads to, to the first name that is no link (which may
// not exist: *exists says). False with *error set when a step fails or a link may not be
// followed.
bool follow_links(std::string path, std::string* final_path, struct stat* info, bool* exists,
                  std::string* error) {
  for (int hop = 0; hop < 40; ++hop) {
    if (::lstat(path.c_str(), info) != 0) {
      if (errno != ENOENT) return failed(error, errno);
      *exists = false;
      *final_path = path;
      return true;
    }
    if (!S_ISLNK(info->st_mode)) {
      *exists = true;
      *final_path = path;
      return true;
    }
    if (!may_follow(path, *info)) {
      *error = kForeignLink;
      return false;
    }
    std::vector<char> link(static_cast<std::size_t>(info->st_size > 0 ? info->st_size : 255) + 1);
    const ssize_t length = ::readlink(path.c_str(), link.data(), link.size());
    if (length < 0) return failed(error, errno);
    if (static_cast<std::size_t>(length) == link.size()) continue;  // grew meanwhile: again
    const std::string to(link.data(), static_cast<std::size_t>(length));
    const std::size_t slash = path.rfind('/');
    path = to.empty() || to[0] == '/' || slash == std::string::npos
               ? to
               : path.substr(0, slash + 1) + to;
  }
  return failed(error, ELOOP);
}

// Gives the new file the target's owner and group, then its permissions. *mode: the
// permissions given. False when the owner or the group could not be kept (the file then has
// no set-user-ID or set-group-ID).
bool take_on_target(int fd, const struct stat& target, mode_t* mode) {
  struct stat made {};
  bool owner_kept = false;
  bool group_kept = false;
  if (::fstat(fd, &made) == 0) {
    owner_kept = made.st_uid == target.st_uid;
    group_kept = made.st_gid == target.st_gid;
  }
  if (!owner_kept || !group_kept) {
    if (::fchown(fd, target.st_uid, target.st_gid) == 0) {
      owner_kept = group_kept = true;
    } else if (owner_kept && ::fchown(fd, static_cast<uid_t>(-1), target.st_gid) == 0) {
      group_kept = true;
    }
  }
  *mode = target.st_mode & 07777;
  if (!owner_kept) *mode &= static_cast<mode_t>(~S_ISUID);
  if (!group_kept) *mode &= static_cast<mode_t>(~S_ISGID);
  // A file system without permissions (FAT) refuses; the file is then as it would be anyway.
  static_cast<void>(::fchmod(fd, *mode));
  return owner_kept && group_kept;
}

#ifdef __linux__
// The names of the extended attributes of the file at `path` (fd < 0) or of fd, each ended by a
// NUL. False when they cannot be listed; an empty list where the file system has none.
bool attribute_names(const std::string& path, int fd, std::string* names) {
  for (int tries = 0; tries < 8; ++tries) {
    const ssize_t needed =
        fd < 0 ? ::llistxattr(path.c_str(), nullptr, 0) : ::flistxattr(fd, nullptr, 0);
    if (needed < 0) {
      names->clear();
      return errno == ENOTSUP;
    }
    names->assign(static_cast<std::size_t>(needed), '\0');
    const ssize_t got = fd < 0 ? ::llistxattr(path.c_str(), names->data(), names->size())
                               : ::flistxattr(fd, names->data(), names->size());
    if (got >= 0) {
      names->resize(static_cast<std::size_t>(got));
      return true;
    }
    if (errno != ERANGE) return false;  // ERANGE: it grew meanwhile, so again
  }
  return false;
}

// The value of the attribute `name` of `path` (fd < 0) or of fd; false when it has none.
bool attribute_value(const std::string& path, int fd, const char* name, std::string* value) {
  for (int tries = 0; tries < 8; ++tries) {
    const ssize_t needed =
        fd < 0 ? ::lgetxattr(path.c_str(), name, nullptr, 0) : ::fgetxattr(fd, name, nullptr, 0);
    if (needed < 0) return false;
    value->assign(static_cast<std::size_t>(needed), '\0');
    const ssize_t got = fd < 0 ? ::lgetxattr(path.c_str(), name, value->data(), value->size())
                               : ::fgetxattr(fd, name, value->data(), value->size());
    if (got >= 0) {
      value->resize(static_cast<std::size_t>(got));
      return true;
    }
    if (errno != ERANGE) return false;
  }
  return false;
}

// Gives the new file fd the extended attributes of the target at `path`, its POSIX access ACL
// (system.posix_acl_access) among them, and takes away those it got that the target lacks.
// False when one cannot be copied or taken away.
bool copy_attributes(const std::string& path, int fd) {
  std::string wanted;
  std::string had;
  if (!attribute_names(path, -1, &wanted) || !attribute_names(std::string(), fd, &had)) {
    return false;
  }
  const auto each = [](const std::string& names, const auto& step) {
    for (std::size_t at = 0; at < names.size(); at = names.find('\0', at) + 1) {
      if (!step(names.c_str() + at)) return false;
    }
    return true;
  };
  const bool given = each(wanted, [&](const char* name) {
    std::string value;
    std::string own;
    if (!attribute_value(path, -1, name, &value)) return errno == ENODATA;  // gone meanwhile
    // One the new file has already (a security label) is left as it is.
    if (attribute_value(std::string(), fd, name, &own) && own == value) return true;
    return ::fsetxattr(fd, name, value.data(), value.size(), 0) == 0;
  });
  return given && each(had, [&](const char* name) {
           std::string value;
           return attribute_value(path, -1, name, &value) || errno != ENODATA ||
                  ::fremovexattr(fd, name) == 0;
         });
}
#else
// Elsewhere the attributes are not looked at.
bool copy_attributes(const std::string&, int) { return true; }
#endif

// Makes the new file for the target `name` in `folder`, private to the user, open as *fd under
// the name *temp, and records it for removal by a signal. False with *failure set when none
// could be made.
bool make_new_file(int folder, const std::string& name, std::string* temp, Descriptor* fd,
                   int* failure) {
  const long limit = ::fpathconf(folder, _PC_NAME_MAX);
  const auto process = static_cast<unsigned long>(::getpid());
  return make_unique_file([&](int attempt) {
    *temp = temp_name(name, limit, process, attempt);
    const SignalsHeld held;
    *fd = Descriptor(
        ::openat(folder, temp->c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600));
    if (fd->get() >= 0) {
      arm_removal(folder, *temp);
      return NewFileMade::kMade;
    }
    *failure = errno;
    return *failure == EEXIST ? NewFileMade::kNameTaken : NewFileMade::kFailed;
  });
}

// Removes the new file `temp` of `folder`, open as fd, and its record for a signal.
void remove_new_file(int folder, const std::string& temp, Descriptor fd) {
  fd = Descriptor();
  const SignalsHeld held;
  ::unlinkat(folder, temp.c_str(), 0);
  disarm_removal(folder);
}

}  // namespace

std::unique_ptr<ReplacementFiles> open_replacement_files(const std::string& path,
                                                         ReplacementKind* kind,
                                                         std::string* error) {
  std::string target;
  struct stat existing {};
  bool exists = false;
  if (!follow_links(path, &target, &existing, &exists, error)) return nullptr;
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
  std::string folder_path;
  std::string name;
  split_path(target, &folder_path, &name);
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
  // Every name of a file with hard links sees the new content only if it is written in place.
  bool in_place = exists && existing.st_nlink > 1;
  std::string temp;
  Descriptor fd;
  int failure = 0;
  if (!in_place && !make_new_file(folder.get(), name, &temp, &fd, &failure)) {
    // A file the user may write in a folder the user may not is written in place.
    if (!exists || (failure != EACCES && failure != EPERM)) {
      set_error(error, failure);
      return nullptr;
    }
    in_place = true;
  }
  mode_t mode = 0;
  if (!in_place && exists) {
    // What a new file cannot take on (another user's ownership, an attribute the user may not
    // set), the target keeps where it is written in place.
    if (!take_on_target(fd.get(), existing, &mode) || !copy_attributes(target, fd.get())) {
      remove_new_file(folder.get(), temp, std::move(fd));
      in_place = true;
    }
  } else if (!in_place) {
    // A new file gets what creating it directly would give it.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    static_cast<void>(::fchmod(fd.get(), 0666 & ~mask));
  }
  if (!in_place) {
    *kind = ReplacementKind::kRename;
    return std::make_unique<PosixFiles>(std::move(folder), folder_syncs, name, std::move(temp),
                                        std::move(fd), mode);
  }
  // The old bytes are read aside before the new ones go over them.
  Descriptor whole(
      ::openat(folder.get(), name.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY));
  if (whole.get() < 0) {
    set_error(error, errno);
    return nullptr;
  }
  *kind = ReplacementKind::kInPlace;
  return std::make_unique<PosixFiles>(std::move(whole));
}

}  // namespace ridedov::platform
