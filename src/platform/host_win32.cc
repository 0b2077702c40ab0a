// The host on Windows: names are looked up entry by entry in folder listings (FindFirstFileExW),
// and the part of a file that reads can reach is read whole at open. Names cross this layer as
// UTF-8, so the listing's byte order and the names it yields are those the POSIX host gives for
// the same files.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos_stamp.h"
#include "platform/host.h"
#include "platform/utf8_win32.h"

namespace ridedov::platform {

namespace {

// Owns a file handle.
class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE handle) : handle_(handle) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  Handle(Handle&& other) noexcept : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = std::exchange(other.handle_, INVALID_HANDLE_VALUE);
    }
    return *this;
  }
  ~Handle() { reset(); }

  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  void reset() {
    if (valid()) ::CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

// Owns a directory search.
class Search {
 public:
  explicit Search(HANDLE handle) : handle_(handle) {}
  Search(const Search&) = delete;
  Search& operator=(const Search&) = delete;
  ~Search() {
    if (handle_ != INVALID_HANDLE_VALUE) ::FindClose(handle_);
  }
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

// The first min(size, reach) bytes of the file, read once at open, as the POSIX host does: a
// file rewritten while the report runs changes nothing it shows. A read that ends early (the
// file shrank since its size was taken, or failed) ends the image there; the model reads the
// rest as zero.
std::vector<std::uint8_t> read_image(HANDLE handle, std::uint64_t size, std::int64_t reach) {
  const std::uint64_t wanted = std::min<std::uint64_t>(
      size, reach < 0 ? 0 : std::min<std::uint64_t>(static_cast<std::uint64_t>(reach), SIZE_MAX));
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(wanted));
  std::size_t filled = 0;
  constexpr std::size_t kChunk = std::size_t{1} << 30;
  while (filled < bytes.size()) {
    // The offset rides in the OVERLAPPED record, so no read depends on the file pointer.
    OVERLAPPED at{};
    const auto position = static_cast<std::uint64_t>(filled);
    at.Offset = static_cast<DWORD>(position & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(position >> 32);
    const auto want = static_cast<DWORD>(std::min(bytes.size() - filled, kChunk));
    DWORD got = 0;
    if (!::ReadFile(handle, bytes.data() + filled, want, &got, &at) || got == 0) break;
    filled += got;
  }
  bytes.resize(filled);
  return bytes;
}

// The same descriptions the C library of the POSIX build gives, whatever the C runtime the
// program is linked with says for the less common codes.
const char* describe(int code) {
  switch (code) {
    case ENOENT:
      return "No such file or directory";
    case EACCES:
      return "Permission denied";
    case EISDIR:
      return "Is a directory";
    case ENOTDIR:
      return "Not a directory";
    case EINVAL:
      return "Invalid argument";
    case EMFILE:
      return "Too many open files";
    case ENOMEM:
      return "Cannot allocate memory";
    case EIO:
      return "Input/output error";
    case ENOSPC:
      return "No space left on device";
    default:
      return std::strerror(code);
  }
}

void set_error(std::string* error, int code) {
  if (error != nullptr) *error = describe(code);
}

// The C library's reading of a Windows error, as its own open() would report it.
int errno_of(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_NO_MORE_FILES:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_NETWORK_ACCESS_DENIED:
      return EACCES;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_READ_FAULT:
    case ERROR_CRC:
    case ERROR_SECTOR_NOT_FOUND:
      return EIO;
    default:
      return EINVAL;
  }
}

bool convert(UINT code_page, DWORD flags, const std::string& text, std::wstring* wide) {
  wide->clear();
  if (text.empty()) return true;
  if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return false;
  const int length = static_cast<int>(text.size());
  const int count = ::MultiByteToWideChar(code_page, flags, text.data(), length, nullptr, 0);
  if (count <= 0) return false;
  wide->resize(static_cast<std::size_t>(count));
  return ::MultiByteToWideChar(code_page, flags, text.data(), length, wide->data(), count) == count;
}

// A wanted name in UTF-8, as listings give names. Names that the search found are UTF-8
// already; the command line arrives in the ANSI code page, so bytes that are no UTF-8 are read
// in that code page.
std::string as_utf8(const std::string& name) {
  std::wstring wide;
  if (convert(CP_UTF8, MB_ERR_INVALID_CHARS, name, &wide)) return name;
  if (!convert(CP_ACP, 0, name, &wide)) return name;
  return utf8_of(wide);
}

// One entry of a folder as the listing gives it.
struct Listed {
  std::string name;  // UTF-8
  std::wstring wide_name;
  DWORD attributes = 0;
  FILETIME last_write{};
  std::int64_t size = 0;
};

// The entries of the folder that `prefix` leads to ("" for the current directory, else a path
// ending in "\"), "." and ".." left out, in the order the file system yields them. On failure
// returns false with an errno code.
bool read_entries(const std::wstring& prefix, std::vector<Listed>* entries, int* code) {
  entries->clear();
  const std::wstring pattern = prefix + L"*";
  WIN32_FIND_DATAW data;
  // Basic information: the 8.3 short names are not wanted. Large fetch: fewer round trips.
  Search search(::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                   nullptr, FIND_FIRST_EX_LARGE_FETCH));
  if (search.get() == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    // A drive's root folder has no "." entry, so an empty one yields nothing at all.
    if (error == ERROR_FILE_NOT_FOUND) return true;
    *code = errno_of(error);
    return false;
  }
  do {
    if (std::wcscmp(data.cFileName, L".") == 0 || std::wcscmp(data.cFileName, L"..") == 0) {
      continue;
    }
    Listed entry;
    entry.wide_name = data.cFileName;
    entry.name = utf8_of(data.cFileName);
    entry.attributes = data.dwFileAttributes;
    entry.last_write = data.ftLastWriteTime;
    entry.size = (static_cast<std::int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    entries->push_back(std::move(entry));
  } while (::FindNextFileW(search.get(), &data));
  const DWORD error = ::GetLastError();
  if (error != ERROR_NO_MORE_FILES) {
    *code = errno_of(error);
    return false;
  }
  return true;
}

// The entry of the folder at `prefix` that `wanted` names: exact, else the first in byte order
// equal ignoring ASCII case. The file system may match names without regard to case itself;
// picking from the listing applies the same rule as on every other host.
bool find_entry(const std::wstring& prefix, const std::string& wanted, Listed* found, int* code) {
  if (!is_entry_name(wanted)) {
    *code = ENOENT;
    return false;
  }
  std::vector<Listed> entries;
  if (!read_entries(prefix, &entries, code)) return false;
  std::vector<std::string> names;
  names.reserve(entries.size());
  for (const Listed& entry : entries) names.push_back(entry.name);
  const int index = pick_entry(names, as_utf8(wanted));
  if (index < 0) {
    *code = ENOENT;
    return false;
  }
  *found = std::move(entries[static_cast<std::size_t>(index)]);
  return true;
}

// The prefix ("" or ending in "\") of the folder that the first `count` names of path lead to
// from the folder at `root` (a prefix of the same kind).
bool find_folder(const std::wstring& root, const RelativePath& path, std::size_t count,
                 std::wstring* prefix, int* code) {
  std::wstring current = root;
  for (std::size_t i = 0; i < count; ++i) {
    Listed entry;
    if (!find_entry(current, path[i], &entry, code)) return false;
    if ((entry.attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      *code = ENOTDIR;
      return false;
    }
    current += entry.wide_name;
    current += L'\\';
  }
  *prefix = std::move(current);
  return true;
}

// Hidden and system entries are what a DOS search with attribute mask 0 passes over.
constexpr DWORD kNotPlain = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN |
                            FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DEVICE;

// A last-write time as a local calendar time, with the offset from UTC that held at that moment
// (as the POSIX host's localtime_r gives it), packed as a DOS stamp.
DosStamp stamp_of(const FILETIME& when) {
  SYSTEMTIME utc{};
  if (!::FileTimeToSystemTime(&when, &utc)) {
    // Only times beyond the year 30827 fail here.
    return pack_dos_stamp(2107, 12, 31, 23, 59, 58);
  }
  SYSTEMTIME local{};
  // The current zone's rules for daylight time, applied to the date of the write (unlike
  // FileTimeToLocalFileTime, which applies today's offset). At the very ends of the calendar
  // the conversion can fail; UTC is then the best there is, and the packing clamps such years.
  if (!::SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) local = utc;
  return pack_dos_stamp(local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute,
                        local.wSecond);
}

class Win32Host final : public Host {
 public:
  Win32Host() = default;
  /// Relative paths start at the folder `root` ("" for the current directory, else a path
  /// ending in "\" or ":").
  explicit Win32Host(std::wstring root) : root_(std::move(root)) {}

  std::unique_ptr<File> open_file(const RelativePath& path, std::int64_t reach,
                                  std::string* error) override {
    int code = ENOENT;
    if (path.empty()) {  // an empty path names no file
      set_error(error, code);
      return nullptr;
    }
    std::wstring prefix;
    Listed entry;
    if (!find_folder(root_, path, path.size() - 1, &prefix, &code) ||
        !find_entry(prefix, path.back(), &entry, &code)) {
      set_error(error, code);
      return nullptr;
    }
    // Opening a folder as a file fails on Windows with "access denied"; say what it is instead.
    if ((entry.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      set_error(error, EISDIR);
      return nullptr;
    }
    const std::wstring name = prefix + entry.wide_name;
    // Others may go on reading, writing or renaming the file while the report reads it.
    Handle handle(::CreateFileW(name.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle.valid()) {
      set_error(error, errno_of(::GetLastError()));
      return nullptr;
    }
    // Only a file on disk: no device, pipe or console, and no folder behind a link.
    BY_HANDLE_FILE_INFORMATION info;
    if (::GetFileType(handle.get()) != FILE_TYPE_DISK ||
        !::GetFileInformationByHandle(handle.get(), &info)) {
      set_error(error, EINVAL);
      return nullptr;
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      set_error(error, EISDIR);
      return nullptr;
    }
    const std::uint64_t size =
        (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    return std::make_unique<MemoryFile>(read_image(handle.get(), size, reach));
  }

  bool list_folder(const RelativePath& path, std::vector<FolderEntry>* entries) override {
    entries->clear();
    std::wstring prefix;
    int code = 0;
    std::vector<Listed> listed;
    if (!find_folder(root_, path, path.size(), &prefix, &code) ||
        !read_entries(prefix, &listed, &code)) {
      return false;
    }
    std::sort(listed.begin(), listed.end(), [](const Listed& a, const Listed& b) {
      return a.name < b.name;  // std::string orders by unsigned bytes
    });
    entries->reserve(listed.size());
    for (Listed& item : listed) {
      FolderEntry entry;
      DWORD attributes = item.attributes;
      FILETIME last_write = item.last_write;
      // A link is followed to what it leads to; one that leads nowhere is no plain file. Hidden
      // and system marks are those of the entry itself, as a directory search sees them.
      std::int64_t size = item.size;
      bool reachable = true;
      if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        constexpr DWORD kMarks = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
        reachable = follow(prefix + item.wide_name, &attributes, &last_write, &size);
        attributes = (attributes & ~kMarks) | (item.attributes & kMarks);
      }
      if (reachable) {
        entry.plain_file = (attributes & kNotPlain) == 0;
        const DosStamp stamp = stamp_of(last_write);
        entry.dos_date = stamp.date;
        entry.dos_time = stamp.time;
        entry.size = size;
        entry.modified = (static_cast<std::int64_t>(last_write.dwHighDateTime) << 32) |
                         last_write.dwLowDateTime;
      }
      entry.name = std::move(item.name);
      entries->push_back(std::move(entry));
    }
    return true;
  }

 private:
  // The attributes and last-write time of what a link leads to; false when it leads nowhere.
  static bool follow(const std::wstring& name, DWORD* attributes, FILETIME* last_write,
                     std::int64_t* size) {
    // Backup semantics: folders open too. No access right is asked for: only the attributes.
    Handle handle(::CreateFileW(name.c_str(), 0,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info;
    if (!handle.valid() || !::GetFileInformationByHandle(handle.get(), &info)) return false;
    *attributes = info.dwFileAttributes;
    *last_write = info.ftLastWriteTime;
    *size = (static_cast<std::int64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    return true;
  }
  std::wstring root_;
};

// A path from the command line (UTF-8, or the ANSI code page) as the wide path the API takes.
bool wide_path(const std::string& path, std::wstring* wide) {
  return convert(CP_UTF8, MB_ERR_INVALID_CHARS, as_utf8(path), wide);
}

}  // namespace

std::unique_ptr<Host> make_system_host() { return std::make_unique<Win32Host>(); }

std::unique_ptr<Host> make_system_host_at(const std::string& dir, std::string* error) {
  std::wstring root;
  if (dir.empty() || !wide_path(dir, &root)) {
    set_error(error, ENOENT);
    return nullptr;
  }
  const DWORD attributes = ::GetFileAttributesW(root.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    set_error(error, errno_of(::GetLastError()));
    return nullptr;
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    set_error(error, ENOTDIR);
    return nullptr;
  }
  // "C:" is the current folder of drive C: and takes no separator; other paths get one.
  const wchar_t last = root.back();
  if (last != L'\\' && last != L'/' && last != L':') root += L'\\';
  return std::make_unique<Win32Host>(std::move(root));
}

namespace {

// The longest name a new file gets, in UTF-16 units: what NTFS and FAT allow.
constexpr std::size_t kMaxTempName = 255;

// The new file that Ctrl-C, Ctrl-Break or a closed console must remove before the program
// ends: the handler runs on a thread of its own, so this is process-wide, behind a lock, and
// no more than the file's full path (empty: nothing to remove).
struct PendingRemoval {
  SRWLOCK lock = SRWLOCK_INIT;
  wchar_t path[32768] = {};
};
PendingRemoval pending_removal;

BOOL WINAPI remove_pending_file(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT || event == CTRL_CLOSE_EVENT) {
    ::AcquireSRWLockExclusive(&pending_removal.lock);
    // The writer's handle shares deletion: the file goes when the ending process closes it.
    if (pending_removal.path[0] != L'\0') ::DeleteFileW(pending_removal.path);
    pending_removal.path[0] = L'\0';
    ::ReleaseSRWLockExclusive(&pending_removal.lock);
  }
  return FALSE;  // the next handler, the system's own, ends the program as it would have
}

void guard_against_signals() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  ::SetConsoleCtrlHandler(remove_pending_file, TRUE);
}

void arm_removal(const std::wstring& path) {
  ::AcquireSRWLockExclusive(&pending_removal.lock);
  const std::size_t n = std::min(path.size(), std::size(pending_removal.path) - 1);
  std::wmemcpy(pending_removal.path, path.c_str(), n);
  pending_removal.path[n] = L'\0';
  ::ReleaseSRWLockExclusive(&pending_removal.lock);
}

void disarm_removal(const std::wstring& path) {
  ::AcquireSRWLockExclusive(&pending_removal.lock);
  if (path == pending_removal.path) pending_removal.path[0] = L'\0';
  ::ReleaseSRWLockExclusive(&pending_removal.lock);
}

bool write_all(HANDLE handle, const char* data, std::size_t size, int* code) {
  std::size_t done = 0;
  while (done < size) {
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
    DWORD wrote = 0;
    if (!::WriteFile(handle, data + done, want, &wrote, nullptr) || wrote == 0) {
      *code = errno_of(::GetLastError());
      return false;
    }
    done += wrote;
  }
  return true;
}

// Copies all of the file `from` into the file `to` from its start and cuts `to` there.
bool copy_into(HANDLE from, HANDLE to, int* code) {
  LARGE_INTEGER start{};
  if (!::SetFilePointerEx(from, start, nullptr, FILE_BEGIN) ||
      !::SetFilePointerEx(to, start, nullptr, FILE_BEGIN)) {
    *code = errno_of(::GetLastError());
    return false;
  }
  std::vector<char> buffer(std::size_t{1} << 16);
  while (true) {
    DWORD got = 0;
    if (!::ReadFile(from, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) {
      *code = errno_of(::GetLastError());
      return false;
    }
    if (got == 0) break;
    if (!write_all(to, buffer.data(), got, code)) return false;
  }
  if (!::SetEndOfFile(to) || !::FlushFileBuffers(to)) {
    *code = errno_of(::GetLastError());
    return false;
  }
  return true;
}

enum class Kind { kRename, kInPlace, kDevice };

class Win32Replacement final : public Replacement {
 public:
  /// Writes into handle, the new file `temp` (or the target itself, for a device).
  Win32Replacement(Kind kind, Handle handle, std::wstring temp, std::wstring target)
      : kind_(kind),
        handle_(std::move(handle)),
        temp_(std::move(temp)),
        target_(std::move(target)) {}
  ~Win32Replacement() override { discard(); }

  bool write(const char* data, std::size_t size) override {
    int code = 0;
    if (code_ == 0 && !write_all(handle_.get(), data, size, &code)) fail(code);
    return code_ == 0;
  }

  bool commit() override {
    if (code_ != 0) return false;
    if (kind_ == Kind::kDevice) {
      handle_ = Handle();
      return true;
    }
    if (!::FlushFileBuffers(handle_.get())) return fail(errno_of(::GetLastError()));
    if (kind_ == Kind::kInPlace) {
      Handle target(::CreateFileW(target_.c_str(), GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
      int code = 0;
      if (!target.valid()) return fail(errno_of(::GetLastError()));
      if (!copy_into(handle_.get(), target.get(), &code)) return fail(code);
      discard();
      return true;
    }
    handle_ = Handle();
    // Write-through: the move itself is on disk before it counts as done.
    if (!::MoveFileExW(temp_.c_str(), target_.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      // Moving onto a folder fails as access denied; say what it is instead.
      const DWORD failure = ::GetLastError();
      const DWORD attributes = ::GetFileAttributesW(target_.c_str());
      const bool folder_in_the_way =
          attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
      return fail(folder_in_the_way ? EISDIR : errno_of(failure));
    }
    disarm_removal(temp_);
    temp_.clear();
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
    handle_ = Handle();
    if (temp_.empty()) return;
    ::DeleteFileW(temp_.c_str());
    disarm_removal(temp_);
    temp_.clear();
  }

  Kind kind_;
  Handle handle_;
  std::wstring temp_;  // empty once removed or moved, and for a device
  std::wstring target_;
  int code_ = 0;
  mutable std::string error_;
};

// The new file's name for the target `name`: hidden by its dot, unique to this process and
// attempt, and within kMaxTempName, the target's name shortened where needed but never
// between the two halves of a surrogate pair.
std::wstring temp_name(const std::wstring& name, int attempt) {
  const std::wstring suffix =
      L".tmp-" + std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(attempt);
  std::size_t cut = std::min(kMaxTempName - 1 - suffix.size(), name.size());
  if (cut > 0 && cut < name.size() && name[cut] >= 0xDC00 && name[cut] <= 0xDFFF) --cut;
  return L"." + name.substr(0, cut) + suffix;
}

// The path that a symbolic link leads to, for a target that is one; else the target.
std::wstring final_path(const std::wstring& target, DWORD attributes) {
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    return target;
  }
  Handle handle(::CreateFileW(target.c_str(), 0,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!handle.valid()) return target;
  std::wstring path(32768, L'\0');
  const DWORD length =
      ::GetFinalPathNameByHandleW(handle.get(), path.data(), static_cast<DWORD>(path.size()), 0);
  if (length == 0 || length >= path.size()) return target;
  path.resize(length);
  return path;
}

}  // namespace

void guard_replacements_against_signals() { guard_against_signals(); }

std::unique_ptr<Replacement> begin_replacement(const std::string& path, std::string* error) {
  guard_against_signals();
  std::wstring target;
  if (path.empty() || !wide_path(path, &target)) {
    set_error(error, ENOENT);
    return nullptr;
  }
  target = final_path(target, ::GetFileAttributesW(target.c_str()));
  const DWORD existing = ::GetFileAttributesW(target.c_str());
  if (existing != INVALID_FILE_ATTRIBUTES && (existing & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    set_error(error, EISDIR);
    return nullptr;
  }
  // A read-only file may be written by no one, administrators included, as Windows has it.
  if (existing != INVALID_FILE_ATTRIBUTES && (existing & FILE_ATTRIBUTE_READONLY) != 0) {
    set_error(error, EACCES);
    return nullptr;
  }
  bool hard_links = false;
  if (existing != INVALID_FILE_ATTRIBUTES || ::GetLastError() != ERROR_FILE_NOT_FOUND) {
    // Opening it for writing says whether the user may write it, and what it is.
    Handle opened(::CreateFileW(target.c_str(), GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!opened.valid() && existing != INVALID_FILE_ATTRIBUTES) {
      const DWORD failure = ::GetLastError();
      set_error(error, errno_of(failure));
      return nullptr;
    }
    if (opened.valid() && ::GetFileType(opened.get()) != FILE_TYPE_DISK) {
      // A device (NUL, CON) is written as it is: no file can take its place.
      return std::make_unique<Win32Replacement>(Kind::kDevice, std::move(opened), std::wstring(),
                                                target);
    }
    BY_HANDLE_FILE_INFORMATION info;
    hard_links = opened.valid() && ::GetFileInformationByHandle(opened.get(), &info) &&
                 info.nNumberOfLinks > 1;
  }
  // The new file goes beside the target, so that the move replaces it in one step.
  const std::size_t cut = target.find_last_of(L"\\/:");
  const std::wstring folder =
      cut == std::wstring::npos ? std::wstring() : target.substr(0, cut + 1);
  const std::wstring name = cut == std::wstring::npos ? target : target.substr(cut + 1);
  // Hidden and system marks go with the new content, as the file had them.
  const DWORD marks = existing == INVALID_FILE_ATTRIBUTES
                          ? 0
                          : existing & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  std::wstring temp;
  Handle handle;
  for (int attempt = 0; !handle.valid(); ++attempt) {
    temp = folder + temp_name(name, attempt);
    arm_removal(temp);
    // Shared with no one but a deletion: no other program opens it while it is written, and
    // Ctrl-C can still remove it.
    handle =
        Handle(::CreateFileW(temp.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                             CREATE_NEW, marks != 0 ? marks : FILE_ATTRIBUTE_NORMAL, nullptr));
    const DWORD failure = handle.valid() ? ERROR_SUCCESS : ::GetLastError();
    if (!handle.valid()) disarm_removal(temp);
    if (!handle.valid() && (failure != ERROR_FILE_EXISTS || attempt == 99)) {
      // A file where the target's folder should be: say so, as the POSIX host does.
      const DWORD above = folder.size() > 1
                              ? ::GetFileAttributesW(folder.substr(0, folder.size() - 1).c_str())
                              : INVALID_FILE_ATTRIBUTES;
      const bool file_in_the_way = failure == ERROR_PATH_NOT_FOUND &&
                                   above != INVALID_FILE_ATTRIBUTES &&
                                   (above & FILE_ATTRIBUTE_DIRECTORY) == 0;
      set_error(error, file_in_the_way ? ENOTDIR : errno_of(failure));
      return nullptr;
    }
  }
  return std::make_unique<Win32Replacement>(hard_links ? Kind::kInPlace : Kind::kRename,
                                            std::move(handle), std::move(temp), std::move(target));
}

void write_bytes_unchanged(std::FILE* stream) { ::_setmode(::_fileno(stream), _O_BINARY); }

// A write to a closed pipe already fails with an error here; no signal ends the program.
void report_output_errors() {}

}  // namespace ridedov::platform
