// The desktop on Linux and other POSIX systems: the browser is started as a process of its own,
// never through a shell, and not waited for, as the standard launchers start a graphical one.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/desktop.h"

namespace ridedov::platform {

namespace {

// In the browser's process, between fork and exec: only async-signal-safe calls. Its input is
// /dev/null; what it prints goes to standard error, so standard output keeps the one line that
// names the file and a pipe reading it is not held open by a browser left running. It starts
// with every signal at its default and none blocked, whatever the program set for itself.
[[noreturn]] void exec_browser(char* const* argv, int null_input, int report) {
  if (null_input == STDIN_FILENO) {
    ::fcntl(STDIN_FILENO, F_SETFD, 0);
  } else {
    ::dup2(null_input, STDIN_FILENO);
  }
  ::dup2(STDERR_FILENO, STDOUT_FILENO);
  struct sigaction defaults {};
  defaults.sa_handler = SIG_DFL;
  sigemptyset(&defaults.sa_mask);
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    ::sigaction(signal_number, &defaults, nullptr);
  }
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ::execvp(argv[0], argv);
  const int reason = errno;
  [[maybe_unused]] const ssize_t told = ::write(report, &reason, sizeof reason);
  ::_exit(127);
}

// Starts the command, searched on PATH, detached: a first child makes a session of its own and
// forks the browser, then ends, so the browser is no child of the program's (init reaps it) and
// no terminal's signal reaches it. Its exec closes `report` (close-on-exec); a failed one writes
// errno there. 0 once the browser has started; otherwise the errno value of the failure.
int start_detached(const BrowserCommand& command) {
  std::vector<char*> argv;
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  int report[2];
  if (::pipe(report) != 0) return errno;
  const int null_input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (null_input < 0 || ::fcntl(report[0], F_SETFD, FD_CLOEXEC) != 0 ||
      ::fcntl(report[1], F_SETFD, FD_CLOEXEC) != 0) {
    const int reason = errno;
    for (const int fd : {report[0], report[1], null_input}) {
      if (fd >= 0) ::close(fd);
    }
    return reason;
  }
  // No handler of the program's may run in the children before exec (one removes a file).
  sigset_t all;
  sigset_t held;
  sigfillset(&all);
  ::sigprocmask(SIG_BLOCK, &all, &held);
  const pid_t first = ::fork();
  if (first == 0) {
    ::close(report[0]);
    const pid_t browser = ::setsid() < 0 ? -1 : ::fork();
    if (browser == 0) exec_browser(argv.data(), null_input, report[1]);
    if (browser < 0) {
      const int reason = errno;
      [[maybe_unused]] const ssize_t told = ::write(report[1], &reason, sizeof reason);
    }
    ::_exit(0);
  }
  int reason = first < 0 ? errno : 0;
  ::sigprocmask(SIG_SETMASK, &held, nullptr);
  ::close(report[1]);
  ::close(null_input);
  if (first > 0) {
    int status = 0;
    while (::waitpid(first, &status, 0) < 0 && errno == EINTR) {
    }
    // Nothing to read once the browser's exec has closed the last writing end.
    ssize_t got = 0;
    do {
      got = ::read(report[0], &reason, sizeof reason);
    } while (got < 0 && errno == EINTR);
    if (got != static_cast<ssize_t>(sizeof reason)) reason = 0;
  }
  ::close(report[0]);
  return reason;
}

}  // namespace

bool is_terminal(std::FILE* stream) { return ::isatty(::fileno(stream)) == 1; }

std::string current_folder() {
  std::vector<char> buffer(256);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE || buffer.size() > (1u << 20)) return ".";
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

std::string temporary_folder() {
  const char* tmpdir = std::getenv("TMPDIR");
  std::string folder = tmpdir != nullptr && tmpdir[0] == '/' ? tmpdir : "/tmp";
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

std::string passed_over_tmpdir() {
  const char* tmpdir = std::getenv("TMPDIR");
  return tmpdir != nullptr && tmpdir[0] != '\0' && tmpdir[0] != '/' ? tmpdir : "";
}

bool private_temporary_folder(std::string* folder, std::string* error) {
  const std::string usual = path_in(
      temporary_folder(), "ridedov-" + std::to_string(static_cast<unsigned long>(::getuid())));
  struct stat info;
  if ((::mkdir(usual.c_str(), 0700) == 0 || errno == EEXIST) &&
      ::lstat(usual.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid() &&
      (info.st_mode & 0777) == 0700) {
    *folder = usual;
    return true;
  }
  // Anything else there (another user's folder, a link, a folder open to others) may have been
  // made to choose what the file is: a folder of a new name is the user's alone for certain.
  std::string fresh = usual + "-XXXXXX";
  if (::mkdtemp(fresh.data()) == nullptr) {
    *error = std::strerror(errno);
    return false;
  }
  *folder = fresh;
  return true;
}

std::string absolute_path(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  return path_in(current_folder(), path);
}

bool open_in_browser(const std::string& path, std::string* error) {
  // xdg-open reads BROWSER itself and would run a failing browser again: it runs only when
  // BROWSER names none.
  const std::vector<BrowserCommand> chosen = browser_commands(std::getenv("BROWSER"), path);
  if (chosen.empty()) {
    const int reason = start_detached({"xdg-open", path});
    if (reason == 0) return true;
    *error = reason == ENOENT ? "no web browser found (set BROWSER, or install xdg-utils)"
                              : std::string("cannot start xdg-open: ") + std::strerror(reason);
    return false;
  }
  int reason = 0;
  for (const BrowserCommand& command : chosen) {
    reason = start_detached(command);
    if (reason == 0) return true;
  }
  *error = "no browser that BROWSER names could start ('" + chosen.back().front() +
           "': " + std::strerror(reason) + ")";
  return false;
}

}  // namespace ridedov::platform
