/*
 * Runs permission-dependent test code in a forked child that has given up root. The parent picks
 * the identity, the child takes it on through become, and the body's text returns over a pipe. Its
 * first byte tells the outcome: "=" for an answer, "!" for an error that the parent throws again.
 * Files made as root must go through hand_over before the child can own them.
 */
#include "support/unprivileged.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace ridedov::fixture {

namespace {

constexpr uid_t kNoAccountId = 65534;

void change_owner(const std::string& path, const Identity& who) {
  // lchown changes a symbolic link itself, never the file it points to.
  if (::lchown(path.c_str(), who.uid, who.gid) != 0) {
    throw std::runtime_error("lchown " + path + ": " + std::strerror(errno));
  }
}

// Writes all of text to fd; only async-signal-safe calls.
void write_all(int fd, const char* text, std::size_t size) {
  while (size > 0) {
    // A pipe may take only part of the text, so the loop goes on from the first unwritten byte.
    const ssize_t wrote = ::write(fd, text, size);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return;
    text += wrote;
    size -= static_cast<std::size_t>(wrote);
  }
}

}  // namespace

Identity unprivileged_identity() {
  Identity who;
  who.uid = ::geteuid();
  who.gid = ::getegid();
  if (who.uid != 0) return who;
  who.drops = true;
  who.uid = kNoAccountId;
  who.gid = kNoAccountId;
  // An account with uid 0 is refused, since permissions would not bind it.
  if (const passwd* nobody = ::getpwnam("nobody"); nobody != nullptr && nobody->pw_uid != 0) {
    who.uid = nobody->pw_uid;
    who.gid = nobody->pw_gid;
  }
  return who;
}

void hand_over(const std::string& path) {
  const Identity who = unprivileged_identity();
  if (!who.drops) return;
  change_owner(path, who);
  // Links to folders are not followed by default, so the walk stays inside path.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) {
    change_owner(entry.path().string(), who);
  }
}

bool become(const Identity& who) {
  if (!who.drops) return true;
  // Groups first: without root, neither the groups nor the gid could be changed any more.
  if (::setgroups(0, nullptr) != 0 || ::setgid(who.gid) != 0 || ::setuid(who.uid) != 0) {
    return false;
  }
  // A drop that left root a way back (a saved id still 0) would let permissions be bypassed.
  if (::setuid(0) == 0) {
    // The setuid call just succeeded and so set no errno; the caller needs one to report.
    errno = EPERM;
    return false;
  }
  return true;
}

std::string in_unprivileged_child(const std::function<std::string()>& body) {
  const Identity who = unprivileged_identity();
  int fds[2];
  if (::pipe(fds) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
  // Output still buffered here would be copied into the child and could appear twice.
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  if (child == 0) {
    ::close(fds[0]);
    if (!become(who)) {
      const char* reason = std::strerror(errno);
      write_all(fds[1], "!", 1);
      write_all(fds[1], reason, std::strlen(reason));
      ::_exit(1);
    }
    // The mark keeps an empty result apart from no answer: a body returning "" sends "=", a child
    // that died early sends nothing.
    std::string answer = "=";
    try {
      answer += body();
    } catch (const std::exception& e) {
      answer = std::string("!") + e.what();
    }
    write_all(fds[1], answer.data(), answer.size());
    ::_exit(0);  // no exit handlers: they belong to the parent's test run
  }
  ::close(fds[1]);
  std::string answer;
  char chunk[4096];
  // Reads to end of file before waiting: a child with more text than the pipe holds would block in
  // write and never exit. End of file comes only once the parent's own write end is closed.
  while (true) {
    const ssize_t got = ::read(fds[0], chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    answer.append(chunk, static_cast<std::size_t>(got));
  }
  ::close(fds[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) throw std::runtime_error(std::string("waitpid: ") + std::strerror(errno));
  }
  const std::string as = "uid " + std::to_string(who.uid) + ", gid " + std::to_string(who.gid);
  // A child killed by a signal counts as a failure even if some of its text arrived.
  if (answer.empty() || !WIFEXITED(status)) {
    throw std::runtime_error("the child running as " + as + " ended without an answer");
  }
  if (answer[0] == '!') {
    throw std::runtime_error("the child running as " + as + ": " + answer.substr(1));
  }
  return answer.substr(1);
}

}  // namespace ridedov::fixture
