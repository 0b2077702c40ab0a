// Waiting on handles under a stop request, for the Windows sources of the platform only.
#ifndef RIDEDOV_PLATFORM_STOP_WIN32_H_
#define RIDEDOV_PLATFORM_STOP_WIN32_H_

#include "platform/windows_win32.h"

#include <cstddef>

#include "platform/stop.h"

namespace ridedov::platform {

/// Waits until one of the `count` handles (at most 63) is signalled, a stop is asked for, or
/// `seconds` pass (negative: no end); a stop ends the wait at once. Returns the index of the
/// signalled handle, or -1 when the time ran out, a stop was asked for or the wait failed.
int wait_until_stop(const StopRequest& stop, const HANDLE* handles, std::size_t count,
                    double seconds);

}  // namespace ridedov::platform

#endif  // RIDEDOV_PLATFORM_STOP_WIN32_H_
