// The signals on Windows: console control events, whose handlers run on a thread of their own.
// Handlers form a stack, the one installed last asked first: the stop request's note, while it
// lives, takes the events before the replacement's guard sees them.
#include "platform/signals.h"

#include "platform/windows_win32.h"

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <iterator>

namespace ridedov::platform {

namespace {

bool is_stop_event(DWORD event) {
  return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT || event == CTRL_CLOSE_EVENT;
}

// The new file that an event must remove before the program ends: process-wide, behind a lock,
// and no more than the file's full path (empty: nothing to remove).
struct PendingRemoval {
  SRWLOCK lock = SRWLOCK_INIT;
  wchar_t path[32768] = {};
};
PendingRemoval pending_removal;

// Set by an event while a stop request lives.
volatile LONG stop_asked = 0;

// How many SignalsHeld live: an event waits until none does.
volatile LONG holds = 0;

BOOL WINAPI remove_pending_file(DWORD event) {
  if (is_stop_event(event)) {
    // An in-place write under way is finished before the program ends.
    while (InterlockedCompareExchange(&holds, 0, 0) > 0) ::Sleep(1);
    ::AcquireSRWLockExclusive(&pending_removal.lock);
    // The writer's handle shares deletion: the file goes when the ending process closes it.
    if (pending_removal.path[0] != L'\0') ::DeleteFileW(pending_removal.path);
    pending_removal.path[0] = L'\0';
    ::ReleaseSRWLockExclusive(&pending_removal.lock);
  }
  return FALSE;  // the next handler, the system's own, ends the program as it would have
}

BOOL WINAPI note_stop(DWORD event) {
  if (!is_stop_event(event)) return FALSE;
  InterlockedExchange(&stop_asked, 1);
  return TRUE;
}

}  // namespace

void guard_replacements_against_signals() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  ::SetConsoleCtrlHandler(remove_pending_file, TRUE);
}

// A write to a closed pipe already fails with an error here; no signal ends the program.
void report_output_errors() {}

void end_as_closed_pipe_ends() { std::_Exit(1); }

void begin_stop_requests() {
  InterlockedExchange(&stop_asked, 0);
  ::SetConsoleCtrlHandler(note_stop, TRUE);
}

void end_stop_requests() { ::SetConsoleCtrlHandler(note_stop, FALSE); }

bool stop_noted() { return InterlockedCompareExchange(&stop_asked, 0, 0) != 0; }

SignalsHeld::SignalsHeld() { InterlockedIncrement(&holds); }

SignalsHeld::~SignalsHeld() { InterlockedDecrement(&holds); }

void arm_removal(const std::wstring& path) {
  ::AcquireSRWLockExclusive(&pending_removal.lock);
  const std::size_t n = std::min(path.size(), std::size(pending_removal.path) - 1);
  std::wmemcpy(pending_removal.path, path.c_str(), n);
  pending_removal.path[n] = L'\0';
  ::ReleaseSRWLockExclusive(&pending_removal.lock);
}

void disarm_removal(const std::wstring& path) {
  ::AcquireSRWLockExclusive(&pending_removal.lock);
  if (path == pending_removal.path) pending_removal.path[0] = L'\0';
  ::ReleaseSRWLockExclusive(&pending_removal.lock);
}

}  // namespace ridedov::platform
