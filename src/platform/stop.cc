#include "platform/stop.h"

#include "platform/signals.h"

namespace ridedov::platform {

StopRequest::StopRequest() {
  // Installed first, the replacement's own guard gives way: a file being written is finished.
  guard_replacements_against_signals();
  begin_stop_requests();
  begin_stop_wakes();
}

StopRequest::~StopRequest() {
  end_stop_wakes();
  end_stop_requests();
}

bool StopRequest::requested() const { return stop_noted() || stop_woken(); }

}  // namespace ridedov::platform
