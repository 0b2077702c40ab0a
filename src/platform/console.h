// The console window a program runs in, as far as it tells how the program was started. On
// Windows a double-click in Explorer gives a console window made for the program alone, which
// closes when it ends; the program then asks for a key before it ends, so that its output can
// be read. One implementation per host (console_posix.cc, console_win32.cc).
#ifndef RIDEDOV_PLATFORM_CONSOLE_H_
#define RIDEDOV_PLATFORM_CONSOLE_H_

#include <memory>
#include <string>

namespace ridedov::platform {

/// What the console says of itself.
struct ConsoleFacts {
  bool output_is_console = false;  ///< standard output writes to the console
  bool input_is_console = false;   ///< standard input reads from the console, so a key can come
  unsigned processes = 0;          ///< processes on the console, this one included; 0 for none
};

/// True for a program started from Explorer: a console that holds this process alone (no
/// shell shares it), with standard input and output both on it. A console shared with a shell,
/// and input or output redirected, is none.
bool started_from_explorer(const ConsoleFacts& facts);

/// The text that ends a run started from Explorer, before the wait for a key.
inline constexpr char kPressAnyKey[] = "Press any key to close this window.";

class Console {
 public:
  virtual ~Console() = default;
  virtual ConsoleFacts facts() = 0;
  /// The folder that holds the program's own file, as the system names it.
  virtual std::string program_folder() = 0;
  /// Shows kPressAnyKey on a line of its own after an empty one, and waits for a key.
  virtual void wait_for_key() = 0;
};

/// The console of this process: on hosts without console windows, one that holds no process.
std::unique_ptr<Console> system_console();

}  // namespace ridedov::platform

#endif  // RIDEDOV_PLATFORM_CONSOLE_H_
