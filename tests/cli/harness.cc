#include "harness.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <system_error>

#include "support/child_wait.h"
#include "support/fixture_text.h"
#include "support/unprivileged.h"

namespace ridedov::cli {
namespace {

std::string env_or_empty(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

// The child changes its folder before exec, so a relative program path is made absolute first.
std::string absolute_if_path(const std::string& word) {
  if (word.find('/') == std::string::npos) return word;
  return std::filesystem::absolute(word).string();
}

std::string program_path(Program program) {
  if (program == Program::kMap) {
    const std::string map = env_or_empty("RIDEDOV_MAP_EXE");
    if (!map.empty()) return map;
    // A ridedov from elsewhere with no ridedov-map beside it named: the build's would be for
    // another host.
    if (!env_or_empty("RIDEDOV_EXE").empty()) return std::string();
    return RIDEDOV_MAP_EXE_DEFAULT;
  }
  const std::string exe = env_or_empty("RIDEDOV_EXE");
  return exe.empty() ? std::string(RIDEDOV_EXE_DEFAULT) : exe;
}

// The words of the exec: the runner's, the program (`path`, else the one of `program`), args.
std::vector<std::string> command_line(Program program, const std::vector<std::string>& args,
                                      const std::string& path_given) {
  std::vector<std::string> words;
  const std::string runner = env_or_empty("RIDEDOV_RUNNER");
  std::size_t at = 0;
  while (at < runner.size()) {
    const std::size_t start = runner.find_first_not_of(" \t", at);
    if (start == std::string::npos) break;
    const std::size_t end = std::min(runner.find_first_of(" \t", start), runner.size());
    words.push_back(runner.substr(start, end - start));
    at = end;
  }
  if (!words.empty()) words[0] = absolute_if_path(words[0]);
  const std::string path = path_given.empty() ? program_path(program) : path_given;
  if (path.empty()) throw std::runtime_error("no ridedov-map to run: set RIDEDOV_MAP_EXE");
  words.push_back(std::filesystem::absolute(path).string());
  words.insert(words.end(), args.begin(), args.end());
  return words;
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using TempFile = std::unique_ptr<std::FILE, FileCloser>;

TempFile make_temp_file() {
  TempFile file(std::tmpfile());
  if (!file) throw std::runtime_error(std::string("tmpfile: ") + std::strerror(errno));
  return file;
}

// A child's wait status as RunResult::status gives it: its exit status, or 128 + the signal
// that ended it; -1 for neither.
int status_of(int wait_status) {
  if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
  return -1;
}

std::string read_all(std::FILE* file) {
  std::string text;
  std::rewind(file);
  char chunk[4096];
  std::size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, got);
  return text;
}

std::string crlf_to_lf(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

// Writes a note for the parent's captured standard error and ends the child; only
// async-signal-safe calls between fork and exec.
[[noreturn]] void child_fail(const char* what) {
  const char* reason = std::strerror(errno);
  const ssize_t ignored1 = write(STDERR_FILENO, what, std::strlen(what));
  const ssize_t ignored2 = write(STDERR_FILENO, reason, std::strlen(reason));
  const ssize_t ignored3 = write(STDERR_FILENO, "\n", 1);
  static_cast<void>(ignored1);
  static_cast<void>(ignored2);
  static_cast<void>(ignored3);
  _exit(127);
}

// The test's own environment with `overrides` ("NAME=value") put in. RIDEDOV_CHARSET is left
// out unless a case sets it: a developer's own setting must not change the bytes compared.
std::vector<std::string> environment_with(const std::vector<std::string>* overrides) {
  const std::vector<std::string> none;
  if (overrides == nullptr) overrides = &none;
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text(*entry);
    const std::size_t equals = text.find('=');
    const std::string name = text.substr(0, equals == std::string::npos ? 0 : equals + 1);
    const bool replaced = !name.empty() && std::any_of(overrides->begin(), overrides->end(),
                                                       [&name](const std::string& o) {
                                                         return o.rfind(name, 0) == 0;
                                                       });
    if (!replaced && name != "RIDEDOV_CHARSET=") entries.push_back(text);
  }
  entries.insert(entries.end(), overrides->begin(), overrides->end());
  return entries;
}

// The words and environment of one exec, as the NUL-ended pointer arrays execvp and environ
// take; the pointers stay valid while the object lives (it is neither copied nor moved).
class ExecLine {
 public:
  ExecLine(Program program, const std::vector<std::string>& args,
           const std::vector<std::string>* env, const std::string& path = std::string())
      : words_(command_line(program, args, path)), env_(environment_with(env)) {
    for (const std::string& word : words_) argv_.push_back(const_cast<char*>(word.c_str()));
    argv_.push_back(nullptr);
    for (const std::string& entry : env_) envp_.push_back(const_cast<char*>(entry.c_str()));
    envp_.push_back(nullptr);
  }
  ExecLine(const ExecLine&) = delete;
  ExecLine& operator=(const ExecLine&) = delete;

  // In the child: standard error to err_fd, standard input from /dev/null.
  static void redirect_error_and_input(int err_fd) {
    if (dup2(err_fd, STDERR_FILENO) < 0) _exit(127);
    const int in = open("/dev/null", O_RDONLY);
    if (in < 0 || dup2(in, STDIN_FILENO) < 0) child_fail("ridedov cli test: /dev/null: ");
  }

  // In the child: changes to dir and runs the program; returns only by failing.
  [[noreturn]] void exec_in(const std::string& dir) {
    if (chdir(dir.c_str()) != 0) child_fail("ridedov cli test: chdir: ");
    environ = envp_.data();
    execvp(argv_[0], argv_.data());
    child_fail("ridedov cli test: exec: ");
  }

 private:
  const std::vector<std::string> words_;
  const std::vector<std::string> env_;
  std::vector<char*> argv_;
  std::vector<char*> envp_;
};

// Standard output goes to stdout_path when given, to a pipe nobody reads when closed_pipe is
// set, and otherwise into a captured temporary file. With unprivileged set the program runs as
// a user that file permissions bind.
RunResult run_once(const std::string& dir, const std::vector<std::string>& args,
                   const std::string* stdout_path, const std::vector<std::string>* env,
                   bool closed_pipe, Program program, bool unprivileged);

// How long one run of a program may take, Wine's start included, before it fails its case.
constexpr int kRunTimeoutMs = 120000;

// Under Wine a start now and then ends with status 1 before the program has written a byte,
// in builds of earlier commits as well: neither program ever fails without saying why, so
// such a run is a failed start and is made again, at most twice.
RunResult run(const std::string& dir, const std::vector<std::string>& args,
              const std::string* stdout_path, const std::vector<std::string>* env = nullptr,
              bool closed_pipe = false, Program program = Program::kRidedov,
              bool unprivileged = false) {
  RunResult result = run_once(dir, args, stdout_path, env, closed_pipe, program, unprivileged);
  const bool wine = under_runner();
  for (int again = 0; wine && again < 2 && result.status == 1 && result.out.empty() &&
                      result.err.empty() && stdout_path == nullptr;
       ++again) {
    result = run_once(dir, args, stdout_path, env, closed_pipe, program, unprivileged);
  }
  return result;
}

RunResult run_once(const std::string& dir, const std::vector<std::string>& args,
                   const std::string* stdout_path, const std::vector<std::string>* env,
                   bool closed_pipe, Program program, bool unprivileged) {
  // A Wine prefix serves only its owner: the unprivileged user has one of its own.
  std::vector<std::string> overrides = env == nullptr ? std::vector<std::string>() : *env;
  const std::string own_prefix = env_or_empty("RIDEDOV_UNPRIVILEGED_WINEPREFIX");
  if (unprivileged && !own_prefix.empty()) overrides.push_back("WINEPREFIX=" + own_prefix);
  const fixture::Identity who = fixture::unprivileged_identity();
  // The build tree may lie in a folder only root may enter: then the unprivileged user runs a
  // copy of the program from a folder open to all.
  std::unique_ptr<TempDir> copy_folder;
  std::string copy;
  if (unprivileged && who.drops && !program_path(program).empty()) {
    copy_folder = std::make_unique<TempDir>();
    copy = *copy_folder / std::filesystem::path(program_path(program)).filename().string();
    std::filesystem::copy_file(program_path(program), copy);
    std::filesystem::permissions(copy_folder->path(), std::filesystem::perms(0755));
  }
  ExecLine line(program, args, &overrides, copy);

  TempFile out_capture = make_temp_file();
  TempFile err_capture = make_temp_file();
  const int out_fd = fileno(out_capture.get());
  const int err_fd = fileno(err_capture.get());
  const char* out_path = stdout_path == nullptr ? nullptr : stdout_path->c_str();
  const std::string crlf = env_or_empty("RIDEDOV_CRLF");

  // The reading end is closed before the child starts, so its first write fails.
  int pipe_fds[2] = {-1, -1};
  if (closed_pipe) {
    if (pipe(pipe_fds) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    close(pipe_fds[0]);
  }

  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  if (child == 0) {
    ExecLine::redirect_error_and_input(err_fd);
    int out = closed_pipe ? pipe_fds[1] : out_fd;
    if (out_path != nullptr) {
      out = open(out_path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out < 0) child_fail("ridedov cli test: cannot open standard output file: ");
    }
    if (dup2(out, STDOUT_FILENO) < 0) child_fail("ridedov cli test: dup2: ");
    if (unprivileged && !fixture::become(who)) child_fail("ridedov cli test: giving up root: ");
    line.exec_in(dir);
  }

  if (closed_pipe) close(pipe_fds[1]);
  int wait_status = 0;
  if (!fixture::wait_child(child, &wait_status, kRunTimeoutMs)) {
    ADD_FAILURE() << "the program did not end within " << kRunTimeoutMs / 1000 << " s, killed";
  }
  RunResult result;
  result.status = status_of(wait_status);
  result.out = read_all(out_capture.get());
  result.err = read_all(err_capture.get());
  if (crlf == "1") {
    result.out = crlf_to_lf(result.out);
    result.err = crlf_to_lf(result.err);
  }
  return result;
}

// Runs the program with standard output on child_out, and reads what it writes from
// parent_in while it runs, until the writing end is gone (end of file, or EIO for a terminal).
RunResult run_reading(const std::string& dir, const std::vector<std::string>& args,
                      const std::vector<std::string>& env, int child_out, int parent_in,
                      Program program = Program::kRidedov) {
  ExecLine line(program, args, &env);
  TempFile err_capture = make_temp_file();
  const int err_fd = fileno(err_capture.get());

  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  if (child == 0) {
    ExecLine::redirect_error_and_input(err_fd);
    if (dup2(child_out, STDOUT_FILENO) < 0) child_fail("ridedov cli test: dup2: ");
    close(child_out);
    close(parent_in);
    line.exec_in(dir);
  }
  close(child_out);
  RunResult result;
  char chunk[4096];
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRunTimeoutMs);
  while (true) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd ready{parent_in, POLLIN, 0};
    const int polled = left.count() > 0 ? poll(&ready, 1, static_cast<int>(left.count())) : 0;
    if (polled < 0 && errno == EINTR) continue;
    if (polled == 0) {
      ADD_FAILURE() << "the program did not end within " << kRunTimeoutMs / 1000 << " s, killed";
      kill(child, SIGKILL);
      break;
    }
    const ssize_t got = read(parent_in, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    result.out.append(chunk, static_cast<std::size_t>(got));
  }
  close(parent_in);
  int wait_status = 0;
  if (!fixture::wait_child(child, &wait_status, kRunTimeoutMs)) {
    ADD_FAILURE() << "the program did not end within " << kRunTimeoutMs / 1000 << " s, killed";
  }
  result.status = status_of(wait_status);
  result.err = read_all(err_capture.get());
  if (env_or_empty("RIDEDOV_CRLF") == "1") result.out = crlf_to_lf(result.out);
  return result;
}

}  // namespace

RunResult run_program(const std::string& dir, const std::vector<std::string>& args) {
  return run(dir, args, nullptr);
}

RunResult run_program_env(const std::string& dir, const std::vector<std::string>& args,
                          const std::vector<std::string>& env) {
  return run(dir, args, nullptr, &env);
}

RunResult run_program_unprivileged(const std::string& dir, const std::vector<std::string>& args) {
  return run(dir, args, nullptr, nullptr, false, Program::kRidedov, /*unprivileged=*/true);
}

RunResult run_program_to_closed_pipe(const std::string& dir, const std::vector<std::string>& args) {
  return run(dir, args, nullptr, nullptr, /*closed_pipe=*/true);
}

RunResult run_program_to(const std::string& dir, const std::vector<std::string>& args,
                         const std::string& stdout_path) {
  return run(dir, args, &stdout_path);
}

RunResult run_program_through_pipe(const std::string& dir, const std::vector<std::string>& args,
                                   const std::vector<std::string>& env) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
  return run_reading(dir, args, env, fds[1], fds[0]);
}

RunResult run_program_on_terminal(const std::string& dir, const std::vector<std::string>& args,
                                  const std::vector<std::string>& env, Program program) {
  termios settings{};
  cfmakeraw(&settings);  // every byte through as written, none taken as a control on input
  int master = -1;
  int slave = -1;
  if (openpty(&master, &slave, nullptr, &settings, nullptr) != 0) {
    throw std::runtime_error(std::string("openpty: ") + std::strerror(errno));
  }
  return run_reading(dir, args, env, slave, master, program);
}

ConsoleRun run_on_console(Program program, const std::string& dir,
                          const std::vector<std::string>& args, const std::string& prompt,
                          int timeout_ms) {
  termios settings{};
  cfmakeraw(&settings);
  int master = -1;
  int slave = -1;
  if (openpty(&master, &slave, nullptr, &settings, nullptr) != 0) {
    throw std::runtime_error(std::string("openpty: ") + std::strerror(errno));
  }
  ExecLine line(program, args, nullptr);
  TempFile err_capture = make_temp_file();
  const int err_fd = fileno(err_capture.get());
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  if (child == 0) {
    setsid();  // the terminal becomes the child's own, as a console window is
    if (dup2(err_fd, STDERR_FILENO) < 0 || dup2(slave, STDIN_FILENO) < 0 ||
        dup2(slave, STDOUT_FILENO) < 0) {
      child_fail("ridedov cli test: dup2: ");
    }
    close(slave);
    close(master);
    line.exec_in(dir);
  }
  close(slave);
  ConsoleRun run;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  char chunk[4096];
  while (true) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd ready{master, POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
    const ssize_t got = read(master, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    run.result.out.append(chunk, static_cast<std::size_t>(got));
    if (!run.prompted && !prompt.empty() && run.result.out.find(prompt) != std::string::npos) {
      run.prompted = true;
      // Still running a moment after the prompt: it waits for the key.
      usleep(300 * 1000);
      int early = 0;
      run.waited = waitpid(child, &early, WNOHANG) == 0;
      const char key = 'x';
      if (write(master, &key, 1) != 1) break;
    }
  }
  close(master);
  int wait_status = 0;
  if (waitpid(child, &wait_status, WNOHANG) == 0) {
    kill(child, SIGKILL);  // past the time allowed: a program waiting for a key it never got
    waitpid(child, &wait_status, 0);
  }
  run.result.status = status_of(wait_status);
  run.result.err = read_all(err_capture.get());
  if (env_or_empty("RIDEDOV_CRLF") == "1") run.result.err = crlf_to_lf(run.result.err);
  return run;
}

std::string visible_text(const std::string& bytes, LineFeeds line_feeds) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' || (bytes[i] == '\n' && line_feeds == LineFeeds::kDropped)) continue;
    if (bytes[i] != '\x1b' || i + 1 >= bytes.size() || bytes[i + 1] != '[') {
      text += bytes[i];
      continue;
    }
    std::size_t end = i + 2;
    while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E)) ++end;
    if (end < bytes.size() && bytes[end] == 'C') {
      const std::string count = bytes.substr(i + 2, end - i - 2);
      text.append(count.empty() ? 1 : static_cast<std::size_t>(std::stoi(count)), ' ');
    }
    i = end;
  }
  return text;
}

bool under_runner() { return !env_or_empty("RIDEDOV_RUNNER").empty(); }

std::string as_windows_names(const std::string& path) {
  std::string shown = "Z:" + path;
  std::replace(shown.begin(), shown.end(), '/', '\\');
  return shown;
}

bool map_program_known() { return !program_path(Program::kMap).empty(); }

RunResult run_map(const std::string& dir, const std::vector<std::string>& args) {
  return run(dir, args, nullptr, nullptr, false, Program::kMap);
}

RunResult run_map_env(const std::string& dir, const std::vector<std::string>& args,
                      const std::vector<std::string>& env) {
  return run(dir, args, nullptr, &env, false, Program::kMap);
}

RunResult run_map_to(const std::string& dir, const std::vector<std::string>& args,
                     const std::string& stdout_path) {
  return run(dir, args, &stdout_path, nullptr, false, Program::kMap);
}

RunResult run_map_to_closed_pipe(const std::string& dir, const std::vector<std::string>& args) {
  return run(dir, args, nullptr, nullptr, /*closed_pipe=*/true, Program::kMap);
}

RunResult run_map_unprivileged(const std::string& dir, const std::vector<std::string>& args) {
  return run(dir, args, nullptr, nullptr, false, Program::kMap, /*unprivileged=*/true);
}

struct BackgroundRun::Captures {
  TempFile out = make_temp_file();
  TempFile err = make_temp_file();
};

BackgroundRun::BackgroundRun(Program program, const std::string& dir,
                             const std::vector<std::string>& args)
    : captures_(std::make_unique<Captures>()) {
  ExecLine line(program, args, nullptr);
  const int out_fd = fileno(captures_->out.get());
  const int err_fd = fileno(captures_->err.get());
  // The test reads the captures while the program writes them, through the same open file:
  // appends keep the program's writes at the end wherever the test has read to.
  if (fcntl(out_fd, F_SETFL, O_APPEND) != 0 || fcntl(err_fd, F_SETFL, O_APPEND) != 0) {
    throw std::runtime_error(std::string("fcntl: ") + std::strerror(errno));
  }
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  if (child == 0) {
    ExecLine::redirect_error_and_input(err_fd);
    if (dup2(out_fd, STDOUT_FILENO) < 0) child_fail("ridedov cli test: dup2: ");
    line.exec_in(dir);
  }
  pid_ = child;
}

BackgroundRun::~BackgroundRun() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
}

std::string BackgroundRun::out() const {
  const std::string text = read_all(captures_->out.get());
  return env_or_empty("RIDEDOV_CRLF") == "1" ? crlf_to_lf(text) : text;
}

std::string BackgroundRun::err() const {
  const std::string text = read_all(captures_->err.get());
  return env_or_empty("RIDEDOV_CRLF") == "1" ? crlf_to_lf(text) : text;
}

namespace {

bool wait_until(const std::function<bool()>& done, int timeout_ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    usleep(20000);
  }
  return true;
}

}  // namespace

bool BackgroundRun::wait_for_out(const std::string& text, int timeout_ms) const {
  return wait_until([&] { return out().find(text) != std::string::npos; }, timeout_ms);
}

bool BackgroundRun::wait_for_err(const std::string& text, int timeout_ms) const {
  return wait_until([&] { return err().find(text) != std::string::npos; }, timeout_ms);
}

void BackgroundRun::send(int signal_number) const {
  if (pid_ > 0) kill(pid_, signal_number);
}

RunResult BackgroundRun::finish(int timeout_ms) {
  RunResult result;
  int wait_status = 0;
  const bool ended = wait_until(
      [&] { return pid_ <= 0 || waitpid(pid_, &wait_status, WNOHANG) == pid_; }, timeout_ms);
  if (!ended) {
    kill(pid_, SIGKILL);
    while (waitpid(pid_, &wait_status, 0) < 0 && errno == EINTR) {
    }
  }
  pid_ = -1;
  result.status = status_of(wait_status);
  result.out = out();
  result.err = err();
  return result;
}

void set_local_mtime(const std::string& path, int year, int month, int day, int hour, int minute,
                     int second, long nanoseconds, bool follow_link) {
  const std::optional<std::int64_t> when =
      fixture::local_time(year, month, day, hour, minute, second);
  if (!when) throw std::runtime_error("no such local time for " + path);
  timespec times[2];
  times[0].tv_sec = static_cast<std::time_t>(*when);
  times[0].tv_nsec = nanoseconds;
  times[1] = times[0];
  if (utimensat(AT_FDCWD, path.c_str(), times, follow_link ? 0 : AT_SYMLINK_NOFOLLOW) != 0) {
    throw std::runtime_error("utimensat " + path + ": " + std::strerror(errno));
  }
}

}  // namespace ridedov::cli
