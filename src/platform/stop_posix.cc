#include <signal.h>
#include <time.h>

#include <csignal>

#include "platform/host.h"
#include "platform/stop.h"

namespace ridedov::platform {

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// A signal handler can reach nothing but process-wide state: this flag is all it writes.
volatile std::sig_atomic_t stop_asked = 0;

extern "C" void note_stop(int) { stop_asked = 1; }

}  // namespace

StopRequest::StopRequest() {
  // Installed first, the replacement's own guard gives way: a file being written is finished.
  guard_replacements_against_signals();
  stop_asked = 0;
  struct sigaction action {};
  action.sa_handler = note_stop;
  sigemptyset(&action.sa_mask);
  for (const int signal_number : kStopSignals) {
    struct sigaction old {};
    // A signal the program was started to ignore (nohup) stays ignored.
    if (::sigaction(signal_number, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    ::sigaction(signal_number, &action, nullptr);
  }
}

StopRequest::~StopRequest() {
  for (const int signal_number : kStopSignals) {
    struct sigaction old {};
    if (::sigaction(signal_number, nullptr, &old) == 0 && old.sa_handler == note_stop) {
      ::signal(signal_number, SIG_DFL);
    }
  }
}

bool StopRequest::requested() const { return stop_asked != 0; }

bool StopRequest::wait(double seconds) const {
  // Short naps, so that a stop is seen within a twentieth of a second.
  constexpr long kNapNs = 50000000;
  long long left_ns = static_cast<long long>(seconds * 1e9);
  while (left_ns > 0 && stop_asked == 0) {
    const long nap = left_ns < kNapNs ? static_cast<long>(left_ns) : kNapNs;
    struct timespec pause {
      0, nap
    };
    ::nanosleep(&pause, nullptr);
    left_ns -= nap;
  }
  return stop_asked == 0;
}

}  // namespace ridedov::platform
