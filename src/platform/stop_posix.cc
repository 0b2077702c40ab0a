#include "platform/stop_posix.h"

#include <poll.h>
#include <signal.h>
#include <time.h>

#include <cerrno>
#include <csignal>

#include "platform/signals.h"
#include "platform/stop.h"

namespace ridedov::platform {

namespace {

constexpr long long kNsPerSecond = 1000000000;

long long monotonic_ns() {
  struct timespec now {};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * kNsPerSecond + now.tv_nsec;
}

// Polls for at most `ns` nanoseconds (negative: no end), with the signal mask `outside` while
// it waits, so that a stop signal held back before is taken there and ends the wait.
int poll_letting_signals_in(struct pollfd* fds, nfds_t count, long long ns,
                            const sigset_t& outside) {
#ifdef __linux__
  struct timespec left {
    static_cast<time_t>(ns / kNsPerSecond), static_cast<long>(ns % kNsPerSecond)
  };
  return ::ppoll(fds, count, ns < 0 ? nullptr : &left, &outside);
#else
  // No ppoll (macOS): the signals come between two short polls, so a stop is seen within a
  // twentieth of a second.
  (void)outside;
  constexpr long long kSliceNs = 50000000;
  const long long slice = ns < 0 || ns > kSliceNs ? kSliceNs : ns;
  return ::poll(fds, count, static_cast<int>((slice + 999999) / 1000000));
#endif
}

}  // namespace

int poll_until_stop(const StopRequest& stop, struct pollfd* fds, nfds_t count, double seconds) {
  const bool forever = seconds < 0;
  const long long end = forever ? 0 : monotonic_ns() + static_cast<long long>(seconds * 1e9);
  sigset_t outside;
  ::sigprocmask(SIG_SETMASK, nullptr, &outside);
  while (true) {
#ifdef __linux__
    // Held from the check to the wait: a stop signal that comes between pends, and ppoll takes it.
    const SignalsHeld held;
#endif
    if (stop.requested()) return 0;
    const long long left = forever ? -1 : end - monotonic_ns();
    if (!forever && left <= 0) return 0;
    const int ready = poll_letting_signals_in(fds, count, left, outside);
    if (ready > 0 || (ready < 0 && errno != EINTR)) return ready;
  }
}

bool StopRequest::wait(double seconds) const {
  poll_until_stop(*this, nullptr, 0, seconds);
  return !requested();
}

void begin_stop_wakes() {}
void end_stop_wakes() {}
bool stop_woken() { return false; }

bool is_closed_pipe(std::FILE*, int code) { return code == EPIPE; }

}  // namespace ridedov::platform
