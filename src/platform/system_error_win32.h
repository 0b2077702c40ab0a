// The errno reading of a Windows system error, for the Windows sources of the platform only.
#ifndef RIDEDOV_PLATFORM_SYSTEM_ERROR_WIN32_H_
#define RIDEDOV_PLATFORM_SYSTEM_ERROR_WIN32_H_

#include "platform/windows_win32.h"

#include "platform/system_error.h"

namespace ridedov::platform {

/// The errno value that the C library's own open() would report for the Windows error `error`
/// (ERROR_FILE_NOT_FOUND gives ENOENT). An error it has no reading of comes back negated, and
/// error_text then gives the system's own description of it; ERROR_SUCCESS gives EINVAL.
int errno_of(DWORD error);

}  // namespace ridedov::platform

#endif  // RIDEDOV_PLATFORM_SYSTEM_ERROR_WIN32_H_
