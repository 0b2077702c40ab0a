// The signals on POSIX systems. A handler can reach only process-wide state, so what the
// handlers share is here, as plain records written only while the signals are held.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "platform/signals.h"

namespace ridedov::platform {

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The longest name a new file gets, whatever the folder allows: the most that common file
// systems take.
constexpr std::size_t kMaxName = 255;

// The new file that a signal must remove before the program ends: a folder's descriptor (-1:
// nothing to remove) and a name in it.
struct PendingRemoval {
  volatile std::sig_atomic_t folder = -1;
  char name[kMaxName + 1] = {};
};
PendingRemoval pending_removal;

// Set by a signal while a stop request lives.
volatile std::sig_atomic_t stop_asked = 0;

extern "C" void remove_pending_file(int signal_number) {
  const int saved = errno;
  if (pending_removal.folder >= 0) ::unlinkat(pending_removal.folder, pending_removal.name, 0);
  errno = saved;
  // SA_RESETHAND put back the default action: raised again, the signal ends the program as it
  // would have, once the handler returns.
  ::raise(signal_number);
}

extern "C" void note_stop(int) { stop_asked = 1; }

sigset_t stop_signal_set() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal_number : kStopSignals) sigaddset(&set, signal_number);
  return set;
}

}  // namespace

void guard_replacements_against_signals() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  struct sigaction action {};
  action.sa_handler = remove_pending_file;
  action.sa_mask = stop_signal_set();
  action.sa_flags = static_cast<int>(SA_RESETHAND);
  for (const int signal_number : kStopSignals) {
    struct sigaction old {};
    if (::sigaction(signal_number, nullptr, &old) == 0 && old.sa_handler == SIG_DFL) {
      ::sigaction(signal_number, &action, nullptr);
    }
  }
  // A file size limit then fails the write ("File too large"), which removes the new file,
  // instead of ending the program with it left behind.
  struct sigaction old {};
  if (::sigaction(SIGXFSZ, nullptr, &old) == 0 && old.sa_handler == SIG_DFL) {
    ::signal(SIGXFSZ, SIG_IGN);
  }
}

void report_output_errors() { std::signal(SIGPIPE, SIG_IGN); }

void end_as_closed_pipe_ends() {
  std::signal(SIGPIPE, SIG_DFL);
  sigset_t pipe_signal;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  ::sigprocmask(SIG_UNBLOCK, &pipe_signal, nullptr);
  std::raise(SIGPIPE);
  std::_Exit(1);  // only if the signal was caught by someone else's handler after all
}

void begin_stop_requests() {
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

void end_stop_requests() {
  for (const int signal_number : kStopSignals) {
    struct sigaction old {};
    if (::sigaction(signal_number, nullptr, &old) == 0 && old.sa_handler == note_stop) {
      ::signal(signal_number, SIG_DFL);
    }
  }
}

bool stop_noted() { return stop_asked != 0; }

SignalsHeld::SignalsHeld() {
  const sigset_t set = stop_signal_set();
  sigset_t old;
  if (::sigprocmask(SIG_BLOCK, &set, &old) != 0) return;
  // Only what was not held already is let go again: an outer hold keeps its signals.
  for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
    if (sigismember(&old, kStopSignals[i]) == 0) held_ |= 1u << i;
  }
}

SignalsHeld::~SignalsHeld() {
  sigset_t set;
  sigemptyset(&set);
  for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
    if ((held_ & (1u << i)) != 0) sigaddset(&set, kStopSignals[i]);
  }
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

void arm_removal(int folder, const std::string& name) {
  pending_removal.folder = -1;
  const std::size_t n = name.size() < kMaxName ? name.size() : kMaxName;
  std::memcpy(pending_removal.name, name.c_str(), n);
  pending_removal.name[n] = '\0';
  std::atomic_signal_fence(std::memory_order_seq_cst);
  pending_removal.folder = folder;
}

void disarm_removal(int folder) {
  if (pending_removal.folder == folder) pending_removal.folder = -1;
}

}  // namespace ridedov::platform
