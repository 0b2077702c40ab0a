// Messages that hold outside bytes (a path, a save number) on a real terminal: every control
// byte, C1 and the UTF-8 of C1 among them, shows as '?' in ridedov-map's messages whatever the
// locale, and ridedov's failure line shows the number as its names are shown. Each run has the
// terminal as standard input, output and error, as in an interactive shell.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#if __has_include(<pty.h>)
#include <pty.h>
#else
#include <util.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "harness.h"
#include "world.h"

namespace ridedov::cli {
namespace {

bool under_runner() {
  const char* runner = std::getenv("RIDEDOV_RUNNER");
  return runner != nullptr && *runner != '\0';
}

std::string program(bool map) {
  const char* named = std::getenv(map ? "RIDEDOV_MAP_EXE" : "RIDEDOV_EXE");
  if (named != nullptr && *named != '\0') return named;
  return map ? RIDEDOV_MAP_EXE_DEFAULT : RIDEDOV_EXE_DEFAULT;
}

// Runs the program in `dir` with every standard stream on one pseudo-terminal that passes
// bytes as written, and only `locale` (and PATH) in its environment; returns what the
// terminal received.
std::string on_terminal(bool map, const std::string& dir, const std::vector<std::string>& args,
                        const std::string& locale, int* status) {
  std::vector<std::string> words{std::filesystem::absolute(program(map)).string()};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::string env_locale = locale;
  std::string env_path = "PATH=/usr/bin:/bin";
  char* envp[] = {env_locale.data(), env_path.data(), nullptr};

  termios settings{};
  cfmakeraw(&settings);
  int master = -1;
  int slave = -1;
  if (openpty(&master, &slave, nullptr, &settings, nullptr) != 0) {
    ADD_FAILURE() << "openpty: " << std::strerror(errno);
    return "";
  }
  const pid_t child = fork();
  if (child == 0) {
    ::setsid();
    for (int fd = 0; fd <= 2; ++fd) ::dup2(slave, fd);
    ::close(slave);
    ::close(master);
    if (::chdir(dir.c_str()) == 0) ::execve(argv[0], argv.data(), envp);
    ::_exit(127);
  }
  ::close(slave);
  std::string got;
  char chunk[4096];
  while (true) {
    const ssize_t n = ::read(master, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // EIO once the program has gone
    got.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(master);
  int wait_status = 0;
  ::waitpid(child, &wait_status, 0);
  *status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  return got;
}

// C0, DEL, C1, the UTF-8 of U+009B and U+0085, and a letter whose UTF-8 holds a C1 byte
// (U+00DC), between letters that pass (U+00E4).
const std::string kHostile =
    "a\x1b[2J\x07\x7f"
    "b\x9b"
    "c\xC2\x9b"
    "d\xC2\x85"
    "e\xC3\x9C"
    "f\xC3\xA4";
const std::string kShown =
    "a?[2J??"
    "b?"
    "c?"
    "d?"
    "e?"
    "f\xC3\xA4";

const char* const kLocales[] = {"LC_ALL=C", "LC_ALL=C.UTF-8", "LC_ALL=qq_QQ.ISO-8859-1",
                                "LANG=C.UTF-8"};

TEST(TerminalMessages, MapMessagesShowControlsAsQuestionMarksInEveryLocale) {
  if (under_runner()) {
    GTEST_SKIP() << "under a loader for another host's executable the terminal is that host's "
                    "console";
  }
  TempDir dir;
  SaveBuilder save;
  add_landmarks(save);
  write_game(dir.path(), save, standard_items(), "1");
  struct Case {
    std::vector<std::string> args;
    std::string want;
  };
  const Case kCases[] = {
      {{"-o", dir / (kHostile + "/page.html"), "1"},
       "ridedov-map: cannot write '" + (dir / (kShown + "/page.html")) +
           "': No such file or directory\n"},
      {{"7" + kHostile},
       "ridedov-map: " + (dir / ("SAVES/RXSAVE7" + kShown)) + ".SAV: No such file or directory\n"},
      {{"-C", kHostile},
       "ridedov-map: cannot use the game directory '" + kShown + "': No such file or directory\n"},
      {{"--format", kHostile},
       "ridedov-map: unknown format '" + kShown +
           "' (html, svg or json) (see ridedov-map --help)\n"},
  };
  for (const char* locale : kLocales) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(testing::Message() << locale << " " << testing::PrintToString(c.args));
      int status = -1;
      EXPECT_EQ(c.want, on_terminal(true, dir.path(), c.args, locale, &status));
      EXPECT_EQ(c.args[0] == "--format" ? 2 : 1, status);
    }
  }
  // To a pipe the same bytes.
  const RunResult piped = run_map(dir.path(), kCases[1].args);
  EXPECT_EQ(kCases[1].want, piped.err);
}

TEST(TerminalMessages, RidedovShowsATypedNumberAsItsNamesAreShown) {
  if (under_runner()) {
    GTEST_SKIP() << "under a loader for another host's executable the terminal is that host's "
                    "console";
  }
  TempDir dir;
  std::filesystem::create_directory(dir / "SAVES");
  struct Case {
    const char* locale;
    std::string number;  // as the failure line shows it
  };
  // In UTF-8 each byte is its glyph of the game's character set; in any other locale the
  // controls, C1 included, are '?' byte for byte; to a pipe the bytes as typed.
  const Case kCases[] = {
      {"LC_ALL=C.UTF-8",
       "7a\u2190[2J\u2022\u2302b\u00A2c\u252C\u00A2d\u252C\u00E0e\u251C\u00A3f\u251C\u00F1"},
      {"LC_ALL=C", "7a?[2J??b?c\xC2?d\xC2?e\xC3?f\xC3\xA4"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.locale);
    int status = -1;
    EXPECT_EQ(".\\SAVES\\RXSAVE" + c.number +
                  ".SAV: No such file or directory\nNo file selected - exiting\n",
              on_terminal(false, dir.path(), {"7" + kHostile}, c.locale, &status));
    EXPECT_EQ(1, status);
  }
  EXPECT_EQ(".\\SAVES\\RXSAVE7" + kHostile +
                ".SAV: No such file or directory\nNo file selected - exiting\n",
            run_program(dir.path(), {"7" + kHostile}).out);
}

}  // namespace
}  // namespace ridedov::cli
