// The host on Linux, macOS and other POSIX systems: names are looked up entry by entry through
// folder descriptors, and the part of a file that reads can reach is read whole at open.
#ifndef _FILE_OFFSET_BITS
#define _FILE_OFFSET_BITS 64  // 64-bit off_t on 32-bit systems too
#endif

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

#include "platform/dos_stamp.h"
#include "platform/host.h"

namespace ridedov::platform {

namespace {

static_assert(sizeof(off_t) >= 8, "file offsets need 64 bits");

// Owns a descriptor; AT_FDCWD (negative) stands for the current directory and is never closed.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, AT_FDCWD)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = std::exchange(other.fd_, AT_FDCWD);
    }
    return *this;
  }
  ~Descriptor() { reset(); }

  int get() const { return fd_; }
  int release() { return std::exchange(fd_, AT_FDCWD); }

 private:
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = AT_FDCWD;
  }
  int fd_ = AT_FDCWD;
};

// The first min(size, reach) bytes of the file, read once: a file cut or rewritten while the
// report runs can then neither change what it shows nor raise a signal, as a mapping would.
// A read that ends early (the file shrank since its size was taken, or failed) ends the image
// there; the model reads the rest as zero.
std::vector<std::uint8_t> read_image(int fd, std::int64_t size, std::int64_t reach) {
  const std::int64_t wanted = std::max<std::int64_t>(0, std::min(size, reach));
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(
      std::min<std::uint64_t>(static_cast<std::uint64_t>(wanted), SIZE_MAX)));
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t got =
        ::pread(fd, bytes.data() + filled, bytes.size() - filled, static_cast<off_t>(filled));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    filled += static_cast<std::size_t>(got);
  }
  bytes.resize(filled);
  return bytes;
}

void set_error(std::string* error, int code) {
  if (error != nullptr) *error = std::strerror(code);
}

// The names in a folder, "." and ".." left out, in the order the folder yields them.
bool read_names(int dir_fd, std::vector<std::string>* names, int* code) {
  // A descriptor of its own, since closedir closes the one it is given.
  Descriptor own(::openat(dir_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (own.get() < 0) {
    *code = errno;
    return false;
  }
  DIR* dir = ::fdopendir(own.get());
  if (dir == nullptr) {
    *code = errno;
    return false;
  }
  own.release();
  names->clear();
  while (true) {
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) break;
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names->push_back(name);
  }
  const int read_error = errno;
  ::closedir(dir);
  if (read_error != 0) {
    *code = read_error;
    return false;
  }
  return true;
}

// The name of the entry of the folder dir_fd that `wanted` names: exact, else the first in
// byte order equal ignoring ASCII case.
bool find_entry(int dir_fd, const std::string& wanted, std::string* actual, int* code) {
  if (!is_entry_name(wanted)) {
    *code = ENOENT;
    return false;
  }
  // The exact name needs no listing.
  struct stat info;
  if (::fstatat(dir_fd, wanted.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
    *actual = wanted;
    return true;
  }
  if (errno == ENAMETOOLONG) {  // longer than any entry can be: it names no file
    *code = ENOENT;
    return false;
  }
  if (errno != ENOENT) {
    *code = errno;
    return false;
  }
  std::vector<std::string> names;
  if (!read_names(dir_fd, &names, code)) return false;
  const int index = pick_entry(names, wanted);
  if (index < 0) {
    *code = ENOENT;
    return false;
  }
  *actual = names[static_cast<std::size_t>(index)];
  return true;
}

// Opens the folder that the first `count` names of path lead to from the folder `base`
// (AT_FDCWD for the current directory, which then stands for itself when count is 0).
bool open_folder(int base, const RelativePath& path, std::size_t count, Descriptor* folder,
                 int* code) {
  Descriptor current;
  int at = base;
  for (std::size_t i = 0; i < count; ++i) {
    std::string actual;
    if (!find_entry(at, path[i], &actual, code)) return false;
    // O_NONBLOCK: a FIFO in the way must not hang the open.
    Descriptor next(::openat(at, actual.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK));
    if (next.get() < 0) {
      *code = errno;
      return false;
    }
    current = std::move(next);
    at = current.get();
  }
  if (count == 0 && base >= 0) {
    // The base folder itself, as a descriptor of its own: the host keeps the original.
    current = Descriptor(::fcntl(base, F_DUPFD_CLOEXEC, 0));
    if (current.get() < 0) {
      *code = errno;
      return false;
    }
  }
  *folder = std::move(current);
  return true;
}

// The last write in nanoseconds since 1970, as finely as the file system keeps it.
std::int64_t modified_ns(const struct stat& info) {
#ifdef __APPLE__
  const struct timespec& t = info.st_mtimespec;
#else
  const struct timespec& t = info.st_mtim;
#endif
  return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + static_cast<std::int64_t>(t.tv_nsec);
}

class PosixHost final : public Host {
 public:
  PosixHost() = default;
  /// Relative paths start at the folder `root` instead of the current directory.
  explicit PosixHost(Descriptor root) : root_(std::move(root)) {}

  std::unique_ptr<File> open_file(const RelativePath& path, std::int64_t reach,
                                  std::string* error) override {
    int code = ENOENT;
    if (path.empty()) {  // an empty path names no file
      set_error(error, code);
      return nullptr;
    }
    Descriptor folder;
    std::string actual;
    if (!open_folder(root_.get(), path, path.size() - 1, &folder, &code) ||
        !find_entry(folder.get(), path.back(), &actual, &code)) {
      set_error(error, code);
      return nullptr;
    }
    // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused below anyway.
    Descriptor fd(
        ::openat(folder.get(), actual.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0) {
      set_error(error, errno);
      return nullptr;
    }
    struct stat info;
    if (::fstat(fd.get(), &info) != 0) {
      set_error(error, errno);
      return nullptr;
    }
    if (!S_ISREG(info.st_mode)) {
      // A directory reports as such; any other kind (FIFO, device, socket) as an invalid argument.
      set_error(error, S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
      return nullptr;
    }
    return std::make_unique<MemoryFile>(
        read_image(fd.get(), static_cast<std::int64_t>(info.st_size), reach));
  }

  bool list_folder(const RelativePath& path, std::vector<FolderEntry>* entries) override {
    entries->clear();
    Descriptor folder;
    int code = 0;
    std::vector<std::string> names;
    if (!open_folder(root_.get(), path, path.size(), &folder, &code) ||
        !read_names(folder.get(), &names, &code)) {
      return false;
    }
    std::sort(names.begin(), names.end());  // std::string orders by unsigned bytes
    entries->reserve(names.size());
    for (std::string& name : names) {
      FolderEntry entry;
      struct stat info;
      // Links are followed; one that leads nowhere is no plain file.
      if (::fstatat(folder.get(), name.c_str(), &info, 0) == 0) {
        entry.plain_file = S_ISREG(info.st_mode);
        const DosStamp stamp = local_dos_stamp(info.st_mtime);
        entry.dos_date = stamp.date;
        entry.dos_time = stamp.time;
        entry.size = static_cast<std::int64_t>(info.st_size);
        entry.modified = modified_ns(info);
      }
      entry.name = std::move(name);
      entries->push_back(std::move(entry));
    }
    return true;
  }

 private:
  Descriptor root_;  // AT_FDCWD: the current directory
};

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

}  // namespace

std::unique_ptr<Host> make_system_host() { return std::make_unique<PosixHost>(); }

std::unique_ptr<Host> make_system_host_at(const std::string& dir, std::string* error) {
  Descriptor root(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK));
  if (root.get() < 0) {
    set_error(error, errno);
    return nullptr;
  }
  return std::make_unique<PosixHost>(std::move(root));
}

namespace {

// The longest name a new file gets, whatever the folder allows: the most that common file
// systems take.
constexpr std::size_t kMaxTempName = 255;

// The new file that a signal must remove before the program ends: a handler can reach only
// process-wide state, so this is all there is, a folder's descriptor (-1: nothing to remove)
// and a name in it, written only while the signals are blocked.
struct PendingRemoval {
  volatile std::sig_atomic_t folder = -1;
  char name[kMaxTempName + 1] = {};
};
PendingRemoval pending_removal;

constexpr int kGuardedSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void remove_pending_file(int signal_number) {
  const int saved = errno;
  if (pending_removal.folder >= 0) ::unlinkat(pending_removal.folder, pending_removal.name, 0);
  errno = saved;
  // SA_RESETHAND put back the default action: raised again, the signal ends the program as it
  // would have, once the handler returns.
  ::raise(signal_number);
}

// Installs the handler once. A signal the program was started to ignore (nohup), or that has a
// handler already, is left alone.
void guard_against_signals() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  struct sigaction action {};
  action.sa_handler = remove_pending_file;
  sigemptyset(&action.sa_mask);
  for (const int signal_number : kGuardedSignals) sigaddset(&action.sa_mask, signal_number);
  action.sa_flags = static_cast<int>(SA_RESETHAND);
  for (const int signal_number : kGuardedSignals) {
    struct sigaction old {};
    if (::sigaction(signal_number, nullptr, &old) == 0 && old.sa_handler == SIG_DFL) {
      ::sigaction(signal_number, &action, nullptr);
    }
  }
  // A file size limit then fails the write ("File too large"), which removes the new file,
  // instead of ending the program with it left behind.
  struct sigaction old {};
  if (::sigaction(SIGXFSZ, nullptr, &old) == 0 && old.sa_handler == SIG_DFL) {
    ::signal(SIGXFSZ, SIG_IGN);
  }
}

// Blocks the guarded signals while it lives: a new file is made or removed and the record of
// it changed as one step, as far as a signal can tell.
class SignalsBlocked {
 public:
  SignalsBlocked() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal_number : kGuardedSignals) sigaddset(&set, signal_number);
    ::sigprocmask(SIG_BLOCK, &set, &old_);
  }
  SignalsBlocked(const SignalsBlocked&) = delete;
  SignalsBlocked& operator=(const SignalsBlocked&) = delete;
  ~SignalsBlocked() { ::sigprocmask(SIG_SETMASK, &old_, nullptr); }

 private:
  sigset_t old_;
};

void arm_removal(int folder, const std::string& name) {
  pending_removal.folder = -1;
  std::memcpy(pending_removal.name, name.c_str(), name.size() + 1);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  pending_removal.folder = folder;
}

void disarm_removal(int folder) {
  if (pending_removal.folder == folder) pending_removal.folder = -1;
}

enum class Kind {
  kRename,   // the new file is renamed over the target
  kInPlace,  // the new file is copied into the target at the commit (a target with hard links)
  kDevice,   // the target itself is written (a device or a pipe)
};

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

class PosixReplacement final : public Replacement {
 public:
  /// Writes into fd, the new file `temp` in `folder` (or the target itself, for a device).
  /// `mode`: the permissions it was given, 0 when none of its own.
  PosixReplacement(Kind kind, Descriptor folder, bool folder_syncs, std::string name,
                   std::string temp, Descriptor fd, mode_t mode = 0)
      : kind_(kind),
        folder_(std::move(folder)),
        folder_syncs_(folder_syncs),
        name_(std::move(name)),
        temp_(std::move(temp)),
        fd_(std::move(fd)),
        mode_(mode) {}
  PosixReplacement(const PosixReplacement&) = delete;
  PosixReplacement& operator=(const PosixReplacement&) = delete;
  ~PosixReplacement() override { discard(); }

  bool write(const char* data, std::size_t size) override {
    if (code_ == 0 && !write_all(fd_.get(), data, size)) fail(errno);
    return code_ == 0;
  }

  bool commit() override {
    if (code_ != 0) return false;
    if (kind_ == Kind::kDevice) {
      if (::close(fd_.release()) != 0) fail(errno);
      return code_ == 0;
    }
    // A write by a user other than root clears set-user-ID and set-group-ID: given again.
    if ((mode_ & (S_ISUID | S_ISGID)) != 0) static_cast<void>(::fchmod(fd_.get(), mode_));
    if (::fsync(fd_.get()) != 0) return fail(errno);
    if (kind_ == Kind::kInPlace) {
      Descriptor target(::openat(folder_.get(), name_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
      int code = 0;
      if (target.get() < 0) return fail(errno);
      if (!copy_into(fd_.get(), target.get(), &code)) return fail(code);
      if (::close(target.release()) != 0) return fail(errno);
      discard();
      return true;
    }
    if (::close(fd_.release()) != 0) return fail(errno);
    {
      const SignalsBlocked blocked;
      if (::renameat(folder_.get(), temp_.c_str(), folder_.get(), name_.c_str()) != 0) {
        return fail(errno);
      }
      disarm_removal(folder_.get());
      temp_.clear();
    }
    // The rename itself reaches the disk with the folder. A file system that cannot flush a
    // folder says so with EINVAL; there is nothing more to do there.
    if (folder_syncs_ && ::fsync(folder_.get()) != 0 && errno != EINVAL) return fail(errno);
    return true;
  }

  const std::string& error() const override {
    if (code_ != 0) set_error(&error_, code_);
    return error_;
  }

 private:
  // Records the first failure and removes the new file at once; returns false.
  bool fail(int code) {
    if (code_ == 0) code_ = code;
    discard();
    return false;
  }

  void discard() {
    fd_ = Descriptor();
    if (temp_.empty()) return;
    const SignalsBlocked blocked;
    ::unlinkat(folder_.get(), temp_.c_str(), 0);
    disarm_removal(folder_.get());
    temp_.clear();
  }

  Kind kind_;
  Descriptor folder_;
  bool folder_syncs_;
  std::string name_;
  std::string temp_;  // empty once removed or renamed, and for a device
  Descriptor fd_;
  mode_t mode_;
  int code_ = 0;
  mutable std::string error_;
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

// The new file's name for the target `name`: hidden, unique to this process and this attempt,
// and within the folder's limit of `limit` bytes, the target's name shortened where needed at
// a character's start.
std::string temp_name(const std::string& name, long limit, int attempt) {
  const std::string suffix = ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
  if (limit <= 0 || limit > static_cast<long>(kMaxTempName)) limit = kMaxTempName;
  const auto most = static_cast<std::size_t>(limit);
  const std::size_t room = most > suffix.size() + 1 ? most - 1 - suffix.size() : 0;
  std::size_t cut = std::min(room, name.size());
  while (cut > 0 && cut < name.size() && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) {
    --cut;
  }
  return "." + name.substr(0, cut) + suffix;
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

void guard_replacements_against_signals() { guard_against_signals(); }

std::unique_ptr<Replacement> begin_replacement(const std::string& path, std::string* error) {
  guard_against_signals();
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
    return std::make_unique<PosixReplacement>(Kind::kDevice, Descriptor(), false, target,
                                              std::string(), std::move(fd));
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
  const Kind kind = exists && existing.st_nlink > 1 ? Kind::kInPlace : Kind::kRename;
  const long limit = ::fpathconf(folder.get(), _PC_NAME_MAX);
  std::string temp;
  Descriptor fd;
  for (int attempt = 0; fd.get() < 0; ++attempt) {
    temp = temp_name(name, limit, attempt);
    const SignalsBlocked blocked;
    fd = Descriptor(::openat(folder.get(), temp.c_str(),
                             O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600));
    if (fd.get() >= 0) {
      arm_removal(folder.get(), temp);
    } else if (errno != EEXIST || attempt == 99) {
      set_error(error, errno);
      return nullptr;
    }
  }
  mode_t mode = 0;
  if (kind == Kind::kRename && exists) {
    mode = take_on_target(fd.get(), existing);
  } else if (kind == Kind::kRename) {
    // A new file gets what creating it directly would give it.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    static_cast<void>(::fchmod(fd.get(), 0666 & ~mask));
  }
  return std::make_unique<PosixReplacement>(kind, std::move(folder), folder_syncs, name,
                                            std::move(temp), std::move(fd), mode);
}

void write_bytes_unchanged(std::FILE*) {}

void report_output_errors() { std::signal(SIGPIPE, SIG_IGN); }

}  // namespace ridedov::platform
