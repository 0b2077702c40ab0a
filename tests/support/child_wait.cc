/*
 * Polls waitpid with WNOHANG, as it takes no time-out of its own, and lets poll() guard each read
 * of a descriptor. Once a call here has reaped the child, its pid must not be waited on again, as
 * the system may reuse it.
 */
#include "support/child_wait.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>

namespace ridedov::fixture {

namespace {

using Clock = std::chrono::steady_clock;

// Rounds down, so a remainder of 0.9 ms counts as 0; never negative, which poll() would take as no
// limit.
int ms_left(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

bool wait_child(pid_t child, int* status, int timeout_ms) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  while (true) {
    const pid_t got = ::waitpid(child, status, WNOHANG);
    if (got == child) return true;
    if (got < 0 && errno != EINTR) return false;
    // Checked after waitpid, so even a time-out of 0 looks at the child once.
    if (ms_left(deadline) == 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ::kill(child, SIGKILL);
  // May block: SIGKILL cannot be caught or ignored. *status is filled here although the result is
  // false.
  while (::waitpid(child, status, 0) < 0 && errno == EINTR) {
  }
  return false;
}

bool still_running_after(pid_t child, int ms, int* status) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  pid_t got;
  while ((got = ::waitpid(child, status, WNOHANG)) < 0 && errno == EINTR) {
  }
  // 0 means not ended yet; a waitpid error (-1) also gives false.
  return got == 0;
}

bool read_within(int fd, char* bytes, std::size_t size, int timeout_ms) {
  // Fixed once, so partial reads and interrupted calls do not extend the time.
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  std::size_t done = 0;
  while (done < size) {
    pollfd ready{fd, POLLIN, 0};
    const int polled = ::poll(&ready, 1, ms_left(deadline));
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) return false;
    // With size 8 and 3 bytes read, asks for 5 more at bytes + 3.
    const ssize_t got = ::read(fd, bytes + done, size - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += static_cast<std::size_t>(got);
  }
  return true;
}

std::string status_text(int status) {
  if (WIFEXITED(status)) return "exited with " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) {
    return "ended by signal " + std::to_string(WTERMSIG(status)) + " (" +
           ::strsignal(WTERMSIG(status)) + ")";
  }
  return "status " + std::to_string(status);
}

}  // namespace ridedov::fixture
