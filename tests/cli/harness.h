// Runs the built program as a child process in a folder of its own and captures what it leaves.
//
// The program is the one the build made, unless the environment variable RIDEDOV_EXE names
// another; ridedov-map likewise, or RIDEDOV_MAP_EXE. RIDEDOV_RUNNER, when set, is a program (and
// its arguments, split at blanks) to run it under, such as a loader for another host's executable.
// A run as an unprivileged user (run_program_unprivileged) gets RIDEDOV_UNPRIVILEGED_WINEPREFIX,
// when set, as its WINEPREFIX. With RIDEDOV_CRLF=1 every CRLF in the captured standard output and
// standard error is turned into LF before the comparison.
#ifndef RIDEDOV_TESTS_CLI_HARNESS_H_
#define RIDEDOV_TESTS_CLI_HARNESS_H_

#include <memory>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace ridedov::cli {

/// What one run left behind.
struct RunResult {
  int status = -1;  ///< exit status; 128 + the signal number when a signal ended the run
  std::string out;  ///< standard output (empty when it went to a file)
  std::string err;  ///< standard error
};

/// A fresh, empty, uniquely named folder under the temporary folder ($TMPDIR or /tmp),
/// removed with everything in it when the object goes.
class TempDir : public fixture::TempFolder {
 public:
  TempDir() : TempFolder("cli") {}
};

/// Runs the program with exactly these arguments (no shell in between), in folder `dir`,
/// standard input from /dev/null; captures standard output and standard error.
RunResult run_program(const std::string& dir, const std::vector<std::string>& args);

/// As run_program, with these "NAME=value" entries added to the program's environment (an
/// entry replaces a variable of the same name).
RunResult run_program_env(const std::string& dir, const std::vector<std::string>& args,
                          const std::vector<std::string>& env);

/// As run_program, as a user that file permissions bind: as root the unprivileged identity of
/// support/unprivileged.h, to whom the folder must be handed over first.
RunResult run_program_unprivileged(const std::string& dir, const std::vector<std::string>& args);

/// As run_program, but standard output goes to the file at `stdout_path`, opened for writing
/// (created or emptied when it is a regular file; /dev/full works too).
/// Runs it with standard output on a pipe whose reading end is already closed.
RunResult run_program_to_closed_pipe(const std::string& dir, const std::vector<std::string>& args);

RunResult run_program_to(const std::string& dir, const std::vector<std::string>& args,
                         const std::string& stdout_path);

/// As run_program_env, but standard output is a pipe that the test reads as the program writes.
RunResult run_program_through_pipe(const std::string& dir, const std::vector<std::string>& args,
                                   const std::vector<std::string>& env);

/// Which program a run starts.
enum class Program {
  kRidedov,  ///< RIDEDOV_EXE, else the build's ridedov
  kMap,      ///< RIDEDOV_MAP_EXE, else the build's ridedov-map (none when only RIDEDOV_EXE is set)
};

/// As run_program_env, but standard output is a pseudo-terminal, set to pass bytes through
/// exactly as written (no LF to CR LF); RunResult::out holds what the terminal received.
/// Standard error is still captured on its own.
RunResult run_program_on_terminal(const std::string& dir, const std::vector<std::string>& args,
                                  const std::vector<std::string>& env,
                                  Program program = Program::kRidedov);

/// What a run on a console of its own left, and whether it asked for a key.
struct ConsoleRun {
  RunResult result;       ///< out: what the terminal received
  bool prompted = false;  ///< the terminal showed the prompt
  bool waited = false;    ///< the program was still running a moment after the prompt
};

/// Runs the program with standard input and output on a new pseudo-terminal of its own (under
/// Wine, a console that holds the program alone, as a double-click in Explorer gives). Once
/// the terminal shows `prompt` a key is typed on it. A program still running after
/// `timeout_ms` is killed (status 128 + 9).
ConsoleRun run_on_console(Program program, const std::string& dir,
                          const std::vector<std::string>& args, const std::string& prompt,
                          int timeout_ms);

/// Whether a LF run_on_console received is kept in visible_text.
enum class LineFeeds { kKept, kDropped };

/// The text a terminal shows for what it received: Wine draws a console with escape sequences,
/// a blank often as "cursor forward" (ESC [ n C, which becomes n blanks); every other sequence
/// and every CR is left out, and so is every LF with LineFeeds::kDropped (a console 80 columns
/// wide breaks lines of its own, which are not the program's).
std::string visible_text(const std::string& bytes, LineFeeds line_feeds);

/// True when RIDEDOV_RUNNER is set and not empty: the programs run under it (Wine, for the
/// Windows programs).
bool under_runner();

/// A Unix path as a Windows program under Wine names it: on drive Z:, with backslashes.
std::string as_windows_names(const std::string& path);

/// False when there is no ridedov-map to run: RIDEDOV_EXE names a program from elsewhere and
/// RIDEDOV_MAP_EXE is not set.
bool map_program_known();

/// As run_program, run_program_env, run_program_to and run_program_to_closed_pipe, for
/// ridedov-map.
RunResult run_map(const std::string& dir, const std::vector<std::string>& args);
RunResult run_map_env(const std::string& dir, const std::vector<std::string>& args,
                      const std::vector<std::string>& env);
RunResult run_map_to(const std::string& dir, const std::vector<std::string>& args,
                     const std::string& stdout_path);
RunResult run_map_to_closed_pipe(const std::string& dir, const std::vector<std::string>& args);
/// As run_program_unprivileged, for ridedov-map.
RunResult run_map_unprivileged(const std::string& dir, const std::vector<std::string>& args);

/// A program started to run on while the test goes on, standard input from /dev/null, its
/// standard output and standard error captured. Killed, if still running, when it goes.
class BackgroundRun {
 public:
  BackgroundRun(Program program, const std::string& dir, const std::vector<std::string>& args);
  ~BackgroundRun();
  BackgroundRun(const BackgroundRun&) = delete;
  BackgroundRun& operator=(const BackgroundRun&) = delete;

  /// What it wrote so far.
  std::string out() const;
  std::string err() const;
  /// Waits up to timeout_ms for standard output (or error) to hold `text`; true when it did.
  bool wait_for_out(const std::string& text, int timeout_ms) const;
  bool wait_for_err(const std::string& text, int timeout_ms) const;
  /// Sends it a signal.
  void send(int signal_number) const;
  /// Waits up to timeout_ms for it to end (then kills it); its status and what it wrote.
  RunResult finish(int timeout_ms);

 private:
  struct Captures;
  std::unique_ptr<Captures> captures_;
  int pid_ = -1;
};

/// Sets the last-write time of `path` to this local date and time. With follow_link false a
/// symbolic link gets the time itself instead of its target.
void set_local_mtime(const std::string& path, int year, int month, int day, int hour, int minute,
                     int second, long nanoseconds = 0, bool follow_link = true);

}  // namespace ridedov::cli

#endif  // RIDEDOV_TESTS_CLI_HARNESS_H_
