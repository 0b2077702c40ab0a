#include "platform/system_error_win32.h"

#include <cerrno>
#include <cstring>

namespace ridedov::platform {

// The same descriptions the C library of the POSIX build gives, whatever the C runtime the
// program is linked with says for the less common codes.
std::string error_text(int code) {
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
      return EINVAL;
  }
}

}  // namespace ridedov::platform
