// A request to stop, from the keyboard or the system: Ctrl-C, SIGTERM (and SIGHUP on POSIX;
// Ctrl-Break and closing the console on Windows). A program that runs until told to stop, such
// as a watch, makes one and asks it between its steps instead of being ended in the middle.
#ifndef RIDEDOV_PLATFORM_STOP_H_
#define RIDEDOV_PLATFORM_STOP_H_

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
  /// Waits `seconds`, or less when a stop is asked for; false when one was.
  bool wait(double seconds) const;
};

/// Sleeps `ns` nanoseconds (on Windows whole milliseconds of them), less when a signal comes on
/// POSIX: the system's part of a wait (stop_posix.cc, stop_win32.cc).
void nap_ns(long long ns);

}  // namespace ridedov::platform

#endif  // RIDEDOV_PLATFORM_STOP_H_
