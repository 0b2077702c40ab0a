#include "platform/stop_win32.h"

#include <io.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/stop.h"

namespace ridedov::platform {

namespace {

// Set by a stop event while a stop request lives, so that a wait on handles ends with it. The
// console handlers run on a thread of their own: process-wide, like the signals' own note.
HANDLE stop_event = nullptr;

BOOL WINAPI wake_on_stop(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT || event == CTRL_CLOSE_EVENT) {
    if (stop_event != nullptr) ::SetEvent(stop_event);
  }
  return FALSE;  // the next handler, the stop request's note, takes the event as its own
}

}  // namespace

void begin_stop_wakes() {
  if (stop_event == nullptr) stop_event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (stop_event != nullptr) ::ResetEvent(stop_event);
  // Installed after the note, it is asked first.
  ::SetConsoleCtrlHandler(wake_on_stop, TRUE);
}

void end_stop_wakes() { ::SetConsoleCtrlHandler(wake_on_stop, FALSE); }

bool stop_woken() {
  return stop_event != nullptr && ::WaitForSingleObject(stop_event, 0) == WAIT_OBJECT_0;
}

int wait_until_stop(const StopRequest& stop, const HANDLE* handles, std::size_t count,
                    double seconds) {
  HANDLE all[MAXIMUM_WAIT_OBJECTS];
  if (count + 1 > MAXIMUM_WAIT_OBJECTS) return -1;
  DWORD n = 0;
  for (; n < count; ++n) all[n] = handles[n];
  if (stop_event != nullptr) all[n++] = stop_event;
  const ULONGLONG end =
      ::GetTickCount64() + static_cast<ULONGLONG>(seconds < 0 ? 0 : seconds * 1000);
  while (!stop.requested()) {
    DWORD ms = INFINITE;
    if (seconds >= 0) {
      const ULONGLONG now = ::GetTickCount64();
      if (now >= end) return -1;
      ms = static_cast<DWORD>(end - now);
    }
    const DWORD got =
        n == 0 ? (::Sleep(ms), WAIT_TIMEOUT) : ::WaitForMultipleObjects(n, all, FALSE, ms);
    if (got == WAIT_TIMEOUT) return -1;
    if (got >= WAIT_OBJECT_0 && got < WAIT_OBJECT_0 + count)
      return static_cast<int>(got - WAIT_OBJECT_0);
    if (got == WAIT_FAILED) return -1;
  }
  return -1;
}

bool StopRequest::wait(double seconds) const {
  wait_until_stop(*this, nullptr, 0, seconds);
  return !requested();
}

bool is_closed_pipe(std::FILE* stream, int code) {
  if (code == EPIPE) return true;
  // A write to a pipe fails once its reader is gone (ERROR_NO_DATA, which the C library gives
  // as EINVAL): a pipe's reader takes whatever comes.
  const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
  return handle != INVALID_HANDLE_VALUE && ::GetFileType(handle) == FILE_TYPE_PIPE;
}

}  // namespace ridedov::platform
