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

class PosixReplacement final : public Replacement {
 public:
  /// Writes into fd; on commit renames temp to target, unless temp is empty (a device).
  PosixReplacement(Descriptor fd, std::string temp, std::string target)
      : fd_(std::move(fd)), temp_(std::move(temp)), target_(std::move(target)) {}
  PosixReplacement(const PosixReplacement&) = delete;
  PosixReplacement& operator=(const PosixReplacement&) = delete;
  ~PosixReplacement() override {
    fd_ = Descriptor();
    if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
  }

  bool write(const char* data, std::size_t size) override {
    if (code_ == 0 && !write_all(fd_.get(), data, size)) code_ = errno;
    return code_ == 0;
  }

  bool commit() override {
    if (fd_.get() >= 0 && ::close(fd_.release()) != 0 && code_ == 0) code_ = errno;
    if (code_ == 0 && !temp_.empty() && ::rename(temp_.c_str(), target_.c_str()) != 0) {
      code_ = errno;
    }
    committed_ = code_ == 0;
    return committed_;
  }

  const std::string& error() const override {
    if (code_ != 0) set_error(&error_, code_);
    return error_;
  }

 private:
  Descriptor fd_;
  std::string temp_;
  std::string target_;
  int code_ = 0;
  bool committed_ = false;
  mutable std::string error_;
};

}  // namespace

std::unique_ptr<Replacement> begin_replacement(const std::string& target, std::string* error) {
  std::string path = target;
  struct stat existing;
  if (::stat(path.c_str(), &existing) == 0) {
    if (S_ISDIR(existing.st_mode)) {
      set_error(error, EISDIR);
      return nullptr;
    }
    if (!S_ISREG(existing.st_mode)) {
      // A device or a pipe (/dev/null, /dev/stdout) is written as it is: a file put in its
      // place would break it for everyone.
      Descriptor fd(::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
      if (fd.get() < 0) {
        set_error(error, errno);
        return nullptr;
      }
      return std::make_unique<PosixReplacement>(std::move(fd), std::string(), path);
    }
    // Through a symbolic link: the file it leads to is replaced, and the link stays.
    struct stat link;
    if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
      char* real = ::realpath(path.c_str(), nullptr);
      if (real != nullptr) {
        path = real;
        std::free(real);
      }
    }
  }
  // The new file goes beside the target, in the same folder, so that the rename replaces it
  // in one step; its name is hidden and unique to this process.
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string temp;
  Descriptor fd;
  for (int attempt = 0; fd.get() < 0; ++attempt) {
    temp =
        folder + "." + name + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    fd = Descriptor(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666));
    if (fd.get() < 0 && (errno != EEXIST || attempt == 99)) {
      set_error(error, errno);
      return nullptr;
    }
  }
  // A file that is replaced keeps its permissions.
  struct stat old;
  if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    static_cast<void>(::fchmod(fd.get(), old.st_mode & 07777));
  }
  return std::make_unique<PosixReplacement>(std::move(fd), std::move(temp), std::move(path));
}

void write_bytes_unchanged(std::FILE*) {}

void report_output_errors() { std::signal(SIGPIPE, SIG_IGN); }

}  // namespace ridedov::platform
