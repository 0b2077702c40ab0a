#include <windows.h>

#include "platform/host.h"
#include "platform/stop.h"

namespace ridedov::platform {

namespace {

// The console calls its handlers on a thread of their own: this flag is all they share.
volatile LONG stop_asked = 0;

BOOL WINAPI note_stop(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
      InterlockedExchange(&stop_asked, 1);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

StopRequest::StopRequest() {
  // Installed first, the replacement's own guard gives way: a file being written is finished.
  guard_replacements_against_signals();
  InterlockedExchange(&stop_asked, 0);
  ::SetConsoleCtrlHandler(note_stop, TRUE);
}

StopRequest::~StopRequest() { ::SetConsoleCtrlHandler(note_stop, FALSE); }

bool StopRequest::requested() const { return InterlockedCompareExchange(&stop_asked, 0, 0) != 0; }

bool StopRequest::wait(double seconds) const {
  constexpr DWORD kNapMs = 50;
  long long left_ms = static_cast<long long>(seconds * 1000.0);
  while (left_ms > 0 && !requested()) {
    const DWORD nap = left_ms < kNapMs ? static_cast<DWORD>(left_ms) : kNapMs;
    ::Sleep(nap);
    left_ms -= nap;
  }
  return !requested();
}

}  // namespace ridedov::platform
