// The one owner of the signals that end a program from the keyboard or the system: SIGINT,
// SIGTERM and SIGHUP on POSIX; Ctrl-C, Ctrl-Break and closing the console on Windows. When one
// comes, the new file of a replacement under way is removed before the program ends as the
// signal ends it; while a stop request lives, the signal only asks for a stop. The list of
// signals and what their handlers share live here alone (signals_posix.cc, signals_win32.cc).
#ifndef RIDEDOV_PLATFORM_SIGNALS_H_
#define RIDEDOV_PLATFORM_SIGNALS_H_

#include <string>

namespace ridedov::platform {

/// Installs, once, what removes a replacement's new file when a signal ends the program;
/// begin_replacement does it too. A signal the program was started to ignore (nohup), or that
/// has a handler already, is left alone. A program that handles those signals itself calls it
/// before installing its own handlers, which then take their place. On POSIX a file size limit
/// then fails a write ("File too large") instead of ending the program.
void guard_replacements_against_signals();

/// Makes a failed write to standard output, a closed pipe included, an error the program sees
/// and reports, rather than a signal that ends it unseen.
void report_output_errors();

/// Ends the program as a closed pipe ends one that leaves SIGPIPE as it is: by that signal on
/// POSIX, which a shell takes for a reader gone and says nothing of; with status 1 on Windows,
/// which has no such signal. Nothing is printed.
[[noreturn]] void end_as_closed_pipe_ends();

/// From now on the signals only note a stop (the note cleared first), and a file being
/// replaced is finished; a signal the program was started to ignore stays ignored.
void begin_stop_requests();

/// Ends what begin_stop_requests began: on POSIX the signals end the program again as by
/// default; on Windows the replacement's guard is theirs again.
void end_stop_requests();

/// True once a signal noted a stop since begin_stop_requests.
bool stop_noted();

/// Holds the signals back while it lives, so that a new file is made, renamed or removed
/// together with the record of it, and an in-place write finished, as far as a handler can
/// tell. It may be nested. On Windows, whose handler runs on a thread of its own, the handler
/// waits until no hold lives (and takes the record's lock).
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  unsigned held_ = 0;  // a bit for each signal of the list that this one held back
};

/// Records the new file that a signal removes before the program ends, in place of any earlier
/// one. On POSIX `name` (at most 255 bytes) in the folder open as descriptor `folder`, recorded
/// while a SignalsHeld holds the signals; on Windows the full path `path`.
void arm_removal(int folder, const std::string& name);
void arm_removal(const std::wstring& path);

/// Forgets the recorded file when it is the one of `folder` (POSIX) or `path` (Windows): it has
/// been renamed or removed.
void disarm_removal(int folder);
void disarm_removal(const std::wstring& path);

}  // namespace ridedov::platform

#endif  // RIDEDOV_PLATFORM_SIGNALS_H_
