// The desktop on Linux and other POSIX systems: the browser is started as a child process,
// never through a shell, and waited for, as Python's webbrowser runs the command in BROWSER.
#include <spawn.h>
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

extern char** environ;

namespace ridedov::platform {

namespace {

// Runs the command, searched on PATH, and waits for it. 0 when it ran and exited 0; otherwise
// the errno value of a failed start, or -1 for a failed run.
int run_and_wait(const BrowserCommand& command) {
  std::vector<char*> argv;
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  // What the browser prints goes to standard error: standard output keeps the one line that
  // names the file, and a pipe reading it is not held open by a browser left running.
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
  // The program ignores SIGPIPE to report a closed pipe itself; the browser gets the default.
  posix_spawnattr_t attributes;
  ::posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  ::posix_spawnattr_setsigdefault(&attributes, &defaults);
  ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t child = 0;
  const int started = ::posix_spawnp(&child, argv[0], &actions, &attributes, argv.data(), environ);
  ::posix_spawnattr_destroy(&attributes);
  ::posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return started;
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  // 127 is the status of a child that could not run the program (an exec failing after fork).
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127) return ENOENT;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : -1;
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

bool private_temporary_folder(std::string* folder, std::string* error) {
  const std::string path = path_in(
      temporary_folder(), "ridedov-" + std::to_string(static_cast<unsigned long>(::getuid())));
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    *error = std::strerror(errno);
    return false;
  }
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0) {
    *error = std::strerror(errno);
    return false;
  }
  if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid() || (info.st_mode & 077) != 0) {
    *error = "not a folder of this user's alone";
    return false;
  }
  *folder = path;
  return true;
}

std::string absolute_path(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  return path_in(current_folder(), path);
}

bool open_in_browser(const std::string& path, std::string* error) {
  bool any_started = false;
  for (const BrowserCommand& command : browser_commands(std::getenv("BROWSER"), path)) {
    const int result = run_and_wait(command);
    if (result == 0) return true;
    if (result < 0) any_started = true;
  }
  *error = any_started ? "the web browser did not open it"
                       : "no web browser found (set BROWSER, or install xdg-utils)";
  return false;
}

}  // namespace ridedov::platform
