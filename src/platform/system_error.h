// How the platform words a failure of the system: as the POSIX C library describes an errno
// value, on every host, so that a message reads the same whatever the system
// (system_error_posix.cc, system_error_win32.cc).
#ifndef RIDEDOV_PLATFORM_SYSTEM_ERROR_H_
#define RIDEDOV_PLATFORM_SYSTEM_ERROR_H_

#include <string>

namespace ridedov::platform {

/// The description of errno value `code` ("No such file or directory"); on Windows the POSIX
/// words for the common codes, whatever its C runtime says for them, and for a negative code
/// the system's own words for the Windows error it negates (see errno_of).
std::string error_text(int code);

/// Sets *error to error_text(code); nothing when error is null.
void set_error(std::string* error, int code);

}  // namespace ridedov::platform

#endif  // RIDEDOV_PLATFORM_SYSTEM_ERROR_H_
