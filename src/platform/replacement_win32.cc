// The system calls of a replacement on Windows: paths are wide and whole, and the new file is
// shared with no one but a deletion while it is written.
#include "platform/windows_win32.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/handle_win32.h"
#include "platform/replacement_system.h"
#include "platform/signals.h"
#include "platform/system_error_win32.h"
#include "platform/utf8_win32.h"

namespace ridedov::platform {

namespace {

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

// Sets *reason to the description of `code`; returns false, for a failed step to return.
bool failed(std::string* reason, int code) {
  set_error(reason, code);
  return false;
}

class Win32Files final : public ReplacementFiles {
 public:
  /// Writes into handle, the new file `temp` (or the target itself, for a device, or for an
  /// in-place replacement the target open for reading and writing, with no temp).
  Win32Files(Handle handle, std::wstring temp, std::wstring target)
      : handle_(std::move(handle)), temp_(std::move(temp)), target_(std::move(target)) {}

  bool write(const char* data, std::size_t size, std::string* reason) override {
    int code = 0;
    return write_all(handle_.get(), data, size, &code) || failed(reason, code);
  }

  bool close_device(std::string*) override {
    handle_ = Handle();
    return true;
  }

  bool flush(std::string* reason) override {
    return ::FlushFileBuffers(handle_.get()) || failed(reason, errno_of(::GetLastError()));
  }

  bool rename_over_target(std::string* reason) override {
    handle_ = Handle();
    // Write-through: the move itself is on disk before it counts as done.
    if (!::MoveFileExW(temp_.c_str(), target_.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      // Moving onto a folder fails as access denied; say what it is instead.
      const DWORD failure = ::GetLastError();
      const DWORD attributes = ::GetFileAttributesW(target_.c_str());
      const bool folder_in_the_way =
          attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
      return failed(reason, folder_in_the_way ? EISDIR : errno_of(failure));
    }
    disarm_removal(temp_);
    temp_.clear();
    return true;
  }

  // The write-through move is on disk already.
  bool flush_folder(std::string*) override { return true; }

  void discard() override {
    handle_ = Handle();
    if (temp_.empty()) return;
    ::DeleteFileW(temp_.c_str());
    disarm_removal(temp_);
    temp_.clear();
  }

  bool read_target(std::size_t most, std::string* bytes, std::uint64_t* size,
                   std::string* reason) override {
    LARGE_INTEGER length{};
    if (!::GetFileSizeEx(handle_.get(), &length) || !seek(0, reason)) {
      return failed(reason, errno_of(::GetLastError()));
    }
    *size = static_cast<std::uint64_t>(length.QuadPart);
    bytes->assign(static_cast<std::size_t>(std::min<std::uint64_t>(most, *size)), '\0');
    std::size_t done = 0;
    while (done < bytes->size()) {
      const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes->size() - done, 1u << 30));
      DWORD got = 0;
      if (!::ReadFile(handle_.get(), &(*bytes)[done], want, &got, nullptr)) {
        return failed(reason, errno_of(::GetLastError()));
      }
      if (got == 0) break;  // cut shorter meanwhile
      done += got;
    }
    bytes->resize(done);
    return true;
  }

  // The writes find a full disk; nothing is reserved ahead.
  bool reserve_target(std::uint64_t, std::string*) override { return true; }

  bool write_target(std::uint64_t at, const char* data, std::size_t size,
                    std::string* reason) override {
    int code = 0;
    if (!seek(at, reason)) return false;
    return write_all(handle_.get(), data, size, &code) || failed(reason, code);
  }

  bool cut_target(std::uint64_t size, std::string* reason) override {
    if (!seek(size, reason)) return false;
    return ::SetEndOfFile(handle_.get()) || failed(reason, errno_of(::GetLastError()));
  }

  bool flush_target(std::string* reason) override { return flush(reason); }

 private:
  bool seek(std::uint64_t at, std::string* reason) {
    LARGE_INTEGER to{};
    to.QuadPart = static_cast<LONGLONG>(at);
    return ::SetFilePointerEx(handle_.get(), to, nullptr, FILE_BEGIN) ||
           failed(reason, errno_of(::GetLastError()));
  }

  Handle handle_;
  std::wstring temp_;  // empty once removed or moved, and for a device
  std::wstring target_;
};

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

// The reason a new file could not be made in `folder` ("" or ending in a separator).
int make_failure(DWORD failure, const std::wstring& folder) {
  // A file where the target's folder should be: say so, as the POSIX host does.
  const DWORD above = folder.size() > 1
                          ? ::GetFileAttributesW(folder.substr(0, folder.size() - 1).c_str())
                          : INVALID_FILE_ATTRIBUTES;
  const bool file_in_the_way = failure == ERROR_PATH_NOT_FOUND &&
                               above != INVALID_FILE_ATTRIBUTES &&
                               (above & FILE_ATTRIBUTE_DIRECTORY) == 0;
  return file_in_the_way ? ENOTDIR : errno_of(failure);
}

}  // namespace

std::unique_ptr<ReplacementFiles> open_replacement_files(const std::string& path,
                                                         ReplacementKind* kind,
                                                         std::string* error) {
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
  Handle whole;  // the target, open for an in-place write
  if (existing != INVALID_FILE_ATTRIBUTES || ::GetLastError() != ERROR_FILE_NOT_FOUND) {
    // Opening it for writing says whether the user may write it, and what it is.
    Handle opened(::CreateFileW(target.c_str(), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!opened.valid() && existing != INVALID_FILE_ATTRIBUTES) {
      const DWORD failure = ::GetLastError();
      set_error(error, errno_of(failure));
      return nullptr;
    }
    if (opened.valid() && ::GetFileType(opened.get()) != FILE_TYPE_DISK) {
      // A device (NUL, CON) is written as it is: no file can take its place.
      *kind = ReplacementKind::kDevice;
      return std::make_unique<Win32Files>(std::move(opened), std::wstring(), target);
    }
    BY_HANDLE_FILE_INFORMATION info;
    hard_links = opened.valid() && ::GetFileInformationByHandle(opened.get(), &info) &&
                 info.nNumberOfLinks > 1;
    whole = std::move(opened);
  }
  if (hard_links) {
    // Every name of the file sees the new content only if it is written in place.
    *kind = ReplacementKind::kInPlace;
    return std::make_unique<Win32Files>(std::move(whole), std::wstring(), target);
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
  const unsigned long process = ::GetCurrentProcessId();
  std::wstring temp;
  Handle handle;
  DWORD failure = ERROR_SUCCESS;
  const bool made = make_unique_file([&](int attempt) {
    temp = folder + temp_name(name, static_cast<long>(kMaxTempName), process, attempt);
    arm_removal(temp);
    // Shared with no one but a deletion: no other program opens it while it is written, and
    // Ctrl-C can still remove it.
    handle =
        Handle(::CreateFileW(temp.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                             CREATE_NEW, marks != 0 ? marks : FILE_ATTRIBUTE_NORMAL, nullptr));
    if (handle.valid()) return NewFileMade::kMade;
    failure = ::GetLastError();
    disarm_removal(temp);
    return failure == ERROR_FILE_EXISTS ? NewFileMade::kNameTaken : NewFileMade::kFailed;
  });
  if (!made && whole.valid() && failure == ERROR_ACCESS_DENIED) {
    // A file the user may write in a folder the user may not is written in place.
    *kind = ReplacementKind::kInPlace;
    return std::make_unique<Win32Files>(std::move(whole), std::wstring(), target);
  }
  if (!made) {
    set_error(error, make_failure(failure, folder));
    return nullptr;
  }
  whole = Handle();
  *kind = ReplacementKind::kRename;
  return std::make_unique<Win32Files>(std::move(handle), std::move(temp), std::move(target));
}

}  // namespace ridedov::platform
