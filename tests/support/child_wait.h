// Waits on a forked child with a time-out, so that a child stuck in a wait fails its case with
// a message instead of holding the suite.
#ifndef RIDEDOV_TESTS_SUPPORT_CHILD_WAIT_H_
#define RIDEDOV_TESTS_SUPPORT_CHILD_WAIT_H_

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace ridedov::fixture {

/// How long a case waits on a child at most, in milliseconds: far beyond any step's own time.
constexpr int kChildTimeoutMs = 30000;

/// Waits up to timeout_ms for `child` to end and puts its wait status into *status. On a
/// time-out kills it (SIGKILL), reaps it and returns false.
bool wait_child(pid_t child, int* status, int timeout_ms = kChildTimeoutMs);

/// True when `child` is still running after ms milliseconds; else it is reaped, its wait
/// status in *status.
bool still_running_after(pid_t child, int ms, int* status);

/// Reads exactly `size` bytes from fd within timeout_ms; false on a time-out, an early end or
/// an error.
bool read_within(int fd, char* bytes, std::size_t size, int timeout_ms = kChildTimeoutMs);

/// "exited with 3", "ended by signal 9 (Killed)": a wait status for a message.
std::string status_text(int status);

}  // namespace ridedov::fixture

#endif  // RIDEDOV_TESTS_SUPPORT_CHILD_WAIT_H_
