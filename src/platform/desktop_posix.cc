// The desktop on Linux and other POSIX systems: the browser is started as a process of its own,
// never through a shell, and watched for a moment only: what it prints stays off the terminal,
// and its last line is told only when it fails.
#include <fcntl.h>
#include <poll.h>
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

// How long the opener is watched before it counts as a browser that runs on: a launcher such
// as xdg-open hands the page on, or fails, well within it.
constexpr int kWatchMs = 1000;

// What the watcher of the opener tells the program, in one message on the report pipe.
struct Verdict {
  int kind = 0;   // kExecFailed, kEnded or kRunning
  int value = 0;  // kExecFailed: errno; kEnded: the opener's wait status
  char last_line[200] = {};
};
constexpr int kExecFailed = 1;
constexpr int kEnded = 2;
constexpr int kRunning = 3;

// In the browser's process, between fork and exec: only async-signal-safe calls. Its input is
// /dev/null; what it prints goes to `noise`, which its watcher keeps off the terminal. It starts
// with every signal at its default and none blocked, whatever the program set for itself.
[[noreturn]] void exec_browser(char* const* argv, int null_input, int noise, int report) {
  ::dup2(null_input, STDIN_FILENO);
  ::dup2(noise, STDOUT_FILENO);
  ::dup2(noise, STDERR_FILENO);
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
  Verdict failed;
  failed.kind = kExecFailed;
  failed.value = errno;
  [[maybe_unused]] const ssize_t told = ::write(report, &failed, sizeof failed);
  ::_exit(127);
}

// Keeps the last line that is not empty of what came on `noise` in *verdict, without its line
// feed, as far as there is room; one not ended yet counts once it is the last.
class LastLine {
 public:
  void take(const char* bytes, ssize_t size, Verdict* verdict) {
    for (ssize_t i = 0; i < size; ++i) {
      if (bytes[i] == '\n') {
        end(verdict);
      } else if (length_ + 1 < sizeof line_) {
        line_[length_++] = bytes[i];
      }
    }
  }
  void end(Verdict* verdict) {
    if (length_ > 0) {
      std::memcpy(verdict->last_line, line_, length_);
      verdict->last_line[length_] = '\0';
    }
    length_ = 0;
  }

 private:
  char line_[sizeof Verdict::last_line] = {};
  std::size_t length_ = 0;
};

// The watcher, in a session of its own: starts the browser, and tells the program whether it
// ended within kWatchMs (with its status and the last line it printed) or runs on; then reads
// what the browser and what it started print until none of them holds the pipe, so that their
// writes never fail, and shows none of it.
[[noreturn]] void watch_browser(char* const* argv, int null_input, int report) {
  int noise[2];
  if (::pipe(noise) != 0) ::_exit(0);
  // Nothing of the program's is held open by the watcher or the browser: not its standard
  // output (a pipe's reader would wait for the browser to end), nor any file it has open.
  ::dup2(null_input, STDOUT_FILENO);
  ::dup2(null_input, STDERR_FILENO);
  const long most = ::sysconf(_SC_OPEN_MAX);
  for (int fd = 3; fd < (most > 0 && most < 65536 ? most : 65536); ++fd) {
    if (fd != noise[0] && fd != noise[1] && fd != report && fd != null_input) ::close(fd);
  }
  const pid_t browser = ::fork();
  if (browser == 0) {
    ::close(noise[0]);
    exec_browser(argv, null_input, noise[1], report);
  }
  ::close(noise[1]);
  ::close(null_input);
  Verdict verdict;
  LastLine last;
  bool told = browser < 0;
  if (browser < 0) {
    verdict.kind = kExecFailed;
    verdict.value = errno;
    [[maybe_unused]] const ssize_t sent = ::write(report, &verdict, sizeof verdict);
    ::close(report);
  }
  int waited_ms = 0;
  bool open = true;
  char chunk[512];
  while (open || !told) {
    pollfd ready{noise[0], POLLIN, 0};
    const int polled = ::poll(&ready, open ? 1 : 0, told ? -1 : 20);
    if (polled > 0) {
      const ssize_t got = ::read(noise[0], chunk, sizeof chunk);
      if (got > 0) last.take(chunk, got, &verdict);
      if (got == 0) open = false;
      continue;
    }
    if (told) continue;
    waited_ms += 20;
    int status = 0;
    const bool ended = ::waitpid(browser, &status, WNOHANG) == browser;
    if (!ended && waited_ms < kWatchMs) continue;
    // What it printed before it ended, as far as it is there.
    for (pollfd more{noise[0], POLLIN, 0}; ended && open && ::poll(&more, 1, 0) > 0;) {
      const ssize_t got = ::read(noise[0], chunk, sizeof chunk);
      if (got > 0) last.take(chunk, got, &verdict);
      if (got == 0) open = false;
    }
    last.end(&verdict);
    verdict.kind = ended ? kEnded : kRunning;
    verdict.value = status;
    [[maybe_unused]] const ssize_t sent = ::write(report, &verdict, sizeof verdict);
    ::close(report);
    told = true;
  }
  ::_exit(0);
}

// Starts the command, searched on PATH, detached: a first child makes a session of its own for
// the watcher, which starts the browser (watch_browser), and ends, so that neither is a child
// of the program's (init reaps them) and no terminal's signal reaches them. 0 once the browser
// runs on or ended well; otherwise the errno value of a failed start, or -1 with *failure set
// for a browser that ended in failure.
int start_detached(const BrowserCommand& command, std::string* failure) {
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
    const pid_t watcher = ::setsid() < 0 ? -1 : ::fork();
    if (watcher == 0) watch_browser(argv.data(), null_input, report[1]);
    if (watcher < 0) {
      Verdict failed;
      failed.kind = kExecFailed;
      failed.value = errno;
      [[maybe_unused]] const ssize_t told = ::write(report[1], &failed, sizeof failed);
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
    // The first verdict told; none when the watcher could not even start.
    Verdict verdict;
    ssize_t got = 0;
    do {
      got = ::read(report[0], &verdict, sizeof verdict);
    } while (got < 0 && errno == EINTR);
    if (got == static_cast<ssize_t>(sizeof verdict) && verdict.kind == kExecFailed) {
      reason = verdict.value;
    } else if (got == static_cast<ssize_t>(sizeof verdict) && verdict.kind == kEnded &&
               verdict.value != 0) {
      verdict.last_line[sizeof verdict.last_line - 1] = '\0';
      *failure = "'" + command.front() + "' " +
                 (verdict.last_line[0] != '\0' ? std::string("failed: ") + verdict.last_line
                  : WIFEXITED(verdict.value)
                      ? "ended with status " + std::to_string(WEXITSTATUS(verdict.value))
                      : "ended by signal " + std::to_string(WTERMSIG(verdict.value)));
      reason = -1;
    }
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
  std::string failure;
  if (chosen.empty()) {
    const int reason = start_detached({"xdg-open", path}, &failure);
    if (reason == 0) return true;
    *error = reason < 0         ? failure
             : reason == ENOENT ? "no web browser found (set BROWSER, or install xdg-utils)"
                                : std::string("cannot start xdg-open: ") + std::strerror(reason);
    return false;
  }
  int reason = 0;
  for (const BrowserCommand& command : chosen) {
    reason = start_detached(command, &failure);
    if (reason == 0) return true;
  }
  *error = reason < 0 ? failure
                      : "no browser that BROWSER names could start ('" + chosen.back().front() +
                            "': " + std::strerror(reason) + ")";
  return false;
}

}  // namespace ridedov::platform
