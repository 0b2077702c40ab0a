// Waiting on descriptors under a stop request, for the POSIX sources of the platform only.
#ifndef RIDEDOV_PLATFORM_STOP_POSIX_H_
#define RIDEDOV_PLATFORM_STOP_POSIX_H_

#include <poll.h>

#include "platform/stop.h"

namespace ridedov::platform {

/// Waits until poll finds one of the `count` descriptors of `fds` ready, a stop is asked for,
/// or `seconds` pass (negative: no end). A stop signal ends the wait at once, however near it
/// comes to the wait's start. Returns poll's count of ready descriptors (revents set), 0 when
/// the time ran out or a stop was asked for, -1 when poll fails.
int poll_until_stop(const StopRequest& stop, struct pollfd* fds, nfds_t count, double seconds);

}  // namespace ridedov::platform

#endif  // RIDEDOV_PLATFORM_STOP_POSIX_H_
