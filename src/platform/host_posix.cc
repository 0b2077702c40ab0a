// The host on Linux, macOS and other POSIX systems: names are looked up entry by entry through
// folder descriptors, and the part of a file that reads can reach is read whole at open.
#ifndef _FILE_OFFSET_BITS
#define _FILE_OFFSET_BITS 64  // 64-bit off_t on 32-bit systems too, before any system header
#endif
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <utility>
#include <vector>

#include "platform/descriptor_posix.h"
#include "platform/dos_stamp.h"
#include "platform/entry_names.h"
#include "platform/host.h"
#include "platform/system_error.h"

namespace ridedov::platform {

namespace {

static_assert(sizeof(off_t) >= 8, "file offsets need 64 bits");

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

// The last change of the file's status (written, renamed, its times set), which no copy can set.
std::int64_t changed_ns(const struct stat& info) {
#ifdef __APPLE__
  const struct timespec& t = info.st_ctimespec;
#else
  const struct timespec& t = info.st_ctim;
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
        entry.volume = static_cast<std::uint64_t>(info.st_dev);
        entry.file_index = static_cast<std::uint64_t>(info.st_ino);
        entry.changed = changed_ns(info);
      }
      entry.name = std::move(name);
      entries->push_back(std::move(entry));
    }
    return true;
  }

 private:
  Descriptor root_;  // AT_FDCWD: the current directory
};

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

}  // namespace ridedov::platform
