// The host on Windows: names are looked up entry by entry in folder listings (with file ids),
// and the part of a file that reads can reach is read whole at open. Names cross this layer as
// UTF-8, so the listing's byte order and the names it yields are those the POSIX host gives for
// the same files.
#include "platform/host.h"

#include "platform/windows_win32.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cwchar>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos_stamp.h"
#include "platform/entry_names.h"
#include "platform/handle_win32.h"
#include "platform/system_error_win32.h"
#include "platform/utf8_win32.h"

namespace ridedov::platform {

namespace {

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

// One entry of a folder as the listing gives it.
struct Listed {
  std::string name;  // UTF-8
  std::wstring wide_name;
  DWORD attributes = 0;
  FILETIME last_write{};
  std::int64_t size = 0;
  std::uint64_t volume = 0;  // the folder's volume serial number
  std::uint64_t file_id = 0;
  std::int64_t changed = 0;  // the last change of the entry, 100 ns steps since 1601
};

FILETIME file_time_of(const LARGE_INTEGER& time) {
  FILETIME t;
  t.dwLowDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(time.QuadPart) & 0xFFFFFFFFu);
  t.dwHighDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(time.QuadPart) >> 32);
  return t;
}

// The entries of the folder that `prefix` leads to ("" for the current directory, else a path
// ending in "\"), "." and ".." left out, in the order the file system yields them, with each
// file's index on its volume. On failure returns false with an errno code.
bool read_entries(const std::wstring& prefix, std::vector<Listed>* entries, int* code) {
  entries->clear();
  const std::wstring folder = prefix.empty() ? L"." : prefix;
  Handle dir(::CreateFileW(folder.c_str(), FILE_LIST_DIRECTORY,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!dir.valid()) {
    *code = errno_of(::GetLastError());
    return false;
  }
  BY_HANDLE_FILE_INFORMATION about;
  const std::uint64_t volume =
      ::GetFileInformationByHandle(dir.get(), &about) ? about.dwVolumeSerialNumber : 0;
  // 8-byte aligned, as the records need; large, for few round trips.
  std::vector<LONGLONG> buffer(8192);
  const auto bytes = static_cast<DWORD>(buffer.size() * sizeof(LONGLONG));
  FILE_INFO_BY_HANDLE_CLASS next = FileIdBothDirectoryRestartInfo;
  while (::GetFileInformationByHandleEx(dir.get(), next, buffer.data(), bytes)) {
    next = FileIdBothDirectoryInfo;
    const auto* at = reinterpret_cast<const unsigned char*>(buffer.data());
    while (true) {
      const auto* info = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(at);
      const std::wstring name(info->FileName, info->FileNameLength / sizeof(WCHAR));
      if (name != L"." && name != L"..") {
        Listed entry;
        entry.wide_name = name;
        entry.name = utf8_of(name.c_str());
        entry.attributes = info->FileAttributes;
        entry.last_write = file_time_of(info->LastWriteTime);
        entry.size = info->EndOfFile.QuadPart;
        entry.volume = volume;
        entry.file_id = static_cast<std::uint64_t>(info->FileId.QuadPart);
        entry.changed = info->ChangeTime.QuadPart;
        entries->push_back(std::move(entry));
      }
      if (info->NextEntryOffset == 0) break;
      at += info->NextEntryOffset;
    }
  }
  const DWORD error = ::GetLastError();
  // A drive's root folder has no "." entry, so an empty one yields nothing at all.
  if (error != ERROR_NO_MORE_FILES && error != ERROR_FILE_NOT_FOUND) {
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
        reachable = follow(prefix + item.wide_name, &attributes, &last_write, &size, &item);
        attributes = (attributes & ~kMarks) | (item.attributes & kMarks);
      }
      if (reachable) {
        entry.plain_file = (attributes & kNotPlain) == 0;
        const DosStamp stamp = stamp_of(last_write);
        entry.dos_date = stamp.date;
        entry.dos_time = stamp.time;
        entry.size = size;
        entry.modified =
            (static_cast<std::int64_t>(last_write.dwHighDateTime) << 32) | last_write.dwLowDateTime;
        entry.volume = item.volume;
        entry.file_index = item.file_id;
        entry.changed = item.changed;
      }
      entry.name = std::move(item.name);
      entries->push_back(std::move(entry));
    }
    return true;
  }

 private:
  // The attributes, last-write time and size of what a link leads to, and which file that is
  // (in *target); false when it leads nowhere.
  static bool follow(const std::wstring& name, DWORD* attributes, FILETIME* last_write,
                     std::int64_t* size, Listed* target) {
    // Backup semantics: folders open too. No access right is asked for: only the attributes.
    Handle handle(::CreateFileW(name.c_str(), 0,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info;
    if (!handle.valid() || !::GetFileInformationByHandle(handle.get(), &info)) return false;
    *attributes = info.dwFileAttributes;
    *last_write = info.ftLastWriteTime;
    *size = (static_cast<std::int64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    target->volume = info.dwVolumeSerialNumber;
    target->file_id = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return true;
  }
  std::wstring root_;
};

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

}  // namespace ridedov::platform
