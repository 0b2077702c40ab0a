// A request to stop, from the keyboard or the system: Ctrl-C, SIGTERM (and SIGHUP on POSIX;
// Ctrl-Break and closing the console on Windows). A program that runs until told to stop, such
// as a watch, makes one and asks it between its steps instead of being ended in the middle.
#ifndef RIDEDOV_PLATFORM_STOP_H_
#define RIDEDOV_PLATFORM_STOP_H_

#include <cstdio>

namespace ridedov::platform {

class StopRequest {
 public:
  /// From now on those signals ask the program to stop rather than end it. While one lives, a
  /// file being replaced is finished first; the program then ends as it chooses.
  StopRequest();
  ~StopRequest();
  StopRequest(const StopRequest&) = delete;
  StopRequest& operator=(const StopRequest&) = delete;

  /// True once a stop was asked for.
  bool requested() const;
  /// Waits `seconds`, or less when a stop is asked for, which ends the wait at once; false when
  /// one was. The program sleeps throughout.
  bool wait(double seconds) const;
};

/// True when a write to `stream` that failed with the errno value `code` failed because the
/// reader of its pipe is gone: EPIPE on POSIX; on Windows, whose C library says EINVAL, any
/// failed write to a pipe.
bool is_closed_pipe(std::FILE* stream, int code);

/// The system's part of a stop request (stop_posix.cc, stop_win32.cc): begun after the signals'
/// own, ended before it.
void begin_stop_wakes();
void end_stop_wakes();
bool stop_woken();

}  // namespace ridedov::platform

#endif  // RIDEDOV_PLATFORM_STOP_H_
