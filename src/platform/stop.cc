#include "platform/stop.h"

#include "platform/signals.h"

namespace ridedov::platform {

StopRequest::StopRequest() {
  // Installed first, the replacement's own guard gives way: a file being written is finished.
  guard_replacements_against_signals();
  begin_stop_requests();
}

StopRequest::~StopRequest() { end_stop_requests(); }

bool StopRequest::requested() const { return stop_noted(); }

bool StopRequest::wait(double seconds) const {
  // Short naps, so that a stop is seen within a twentieth of a second.
  constexpr long long kNapNs = 50000000;
  long long left_ns = static_cast<long long>(seconds * 1e9);
  while (left_ns > 0 && !requested()) {
    const long long nap = left_ns < kNapNs ? left_ns : kNapNs;
    nap_ns(nap);
    left_ns -= nap;
  }
  return !requested();
}

}  // namespace ridedov::platform
