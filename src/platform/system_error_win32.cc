#include "platform/system_error_win32.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <cwctype>
#include <iterator>
#include <string>

#include "platform/utf8_win32.h"

namespace ridedov::platform {

namespace {

// The system's description of a Windows error, without the line end and the full stop that
// close it; "Unknown error" and the number when the system has none.
std::string system_text(DWORD error) {
  wchar_t text[512];
  DWORD length =
      ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                       0, text, static_cast<DWORD>(std::size(text)), nullptr);
  while (length > 0 &&
         (std::iswspace(static_cast<wint_t>(text[length - 1])) != 0 || text[length - 1] == L'.')) {
    --length;
  }
  if (length == 0) return "Unknown error " + std::to_string(error);
  return utf8_of(std::wstring(text, length));
}

}  // namespace

// The same descriptions the C library of the POSIX build gives, whatever the C runtime the
// program is linked with says for the less common codes.
std::string error_text(int code) {
  if (code < 0) return system_text(static_cast<DWORD>(-code));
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
  if (error != nullptr) *error = error_text(code);
}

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
      // The system's own words, rather than a generic reason that would hide what happened.
      return error == ERROR_SUCCESS || error > static_cast<DWORD>(INT_MAX)
                 ? EINVAL
                 : -static_cast<int>(error);
  }
}

}  // namespace ridedov::platform
