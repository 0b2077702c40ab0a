// Messages that hold outside bytes (a path, a folder, a save number, an option's value) on a
// real terminal: in ridedov-map's every message the characters pass in a UTF-8 locale and the
// controls (C0, DEL, C1, the line feed, the bidirectional ones) show as '?', in any other locale
// each byte of 0x80 to 0x9F too; to a pipe every character that holds such a byte is a '?'.
// ridedov's failure line shows the number as its names are shown. Each run has the terminal as
// standard input, output and error, as in an interactive shell.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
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
#include "support/skip.h"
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
// bytes as written, and only `env` (and PATH) in its environment; returns what the terminal
// received. With `stop_at` given the program is asked to stop (SIGTERM) once the terminal
// shows it, as Ctrl-C would stop a watch.
std::string on_terminal(bool map, const std::string& dir, const std::vector<std::string>& args,
                        const std::vector<std::string>& env, int* status,
                        const std::string& stop_at = "") {
  std::vector<std::string> words{std::filesystem::absolute(program(map)).string()};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::vector<std::string> entries = env;
  entries.push_back("PATH=/usr/bin:/bin");
  std::vector<char*> envp;
  for (std::string& entry : entries) envp.push_back(entry.data());
  envp.push_back(nullptr);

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
    if (::chdir(dir.c_str()) == 0) ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(slave);
  std::string got;
  char chunk[4096];
  bool stopped = false;
  while (true) {
    pollfd ready{master, POLLIN, 0};
    if (::poll(&ready, 1, 10000) == 0) {
      ADD_FAILURE() << "no end after 10 s; the terminal shows: " << got;
      ::kill(child, SIGKILL);
      break;
    }
    const ssize_t n = ::read(master, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // EIO once the program has gone
    got.append(chunk, static_cast<std::size_t>(n));
    if (!stop_at.empty() && !stopped && got.find(stop_at) != std::string::npos) {
      stopped = true;
      ::kill(child, SIGTERM);
    }
  }
  ::close(master);
  int wait_status = 0;
  ::waitpid(child, &wait_status, 0);
  *status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  return got;
}

// A text that a name or a path may hold, and how each kind of destination shows it.
struct Text {
  const char* label;
  std::string outside;
  std::string utf8;    // a terminal whose locale is UTF-8
  std::string single;  // a terminal in any other locale
  std::string piped;   // a pipe or a file, which may end on any terminal
};

const Text kTexts[] = {
    {"Cyrillic", "\u0414\u043E\u043C", "\u0414\u043E\u043C", "\xD0?\u043E\u043C", "?\u043E\u043C"},
    {"CJK", "\u65E5\u672C", "\u65E5\u672C", "\xE6?\xA5\xE6?\xAC", "??"},
    {"euro", "\u20AC", "\u20AC", "\xE2?\xAC", "?"},
    {"e acute", "caf\u00E9", "caf\u00E9", "caf\u00E9", "caf\u00E9"},
    {"ESC c",
     "\x1b"
     "c",
     "?c", "?c", "?c"},
    {"C1",
     "\xC2\x9b"
     "2J\x9b",
     "?2J?", "\xC2?2J?", "?2J?"},
    {"line feed", "a\nb", "a?b", "a?b", "a?b"},
    {"U+202E", "a\u202Eb", "a?b",
     "a\xE2?\xAE"
     "b",
     "a?b"},
};

// The locale of a terminal, and whether it shows UTF-8; RIDEDOV_CHARSET tells it too.
struct Locale {
  std::vector<std::string> env;
  bool utf8;
};

const Locale kLocales[] = {
    {{"LC_ALL=C"}, false},
    {{"LC_ALL=POSIX"}, false},
    {{"LC_ALL=qq_QQ.ISO-8859-1"}, false},  // one the system lacks: the C locale
    {{"LC_ALL=C.UTF-8"}, true},
    {{"LANG=C.UTF-8"}, true},
    {{"LC_ALL=C", "RIDEDOV_CHARSET=utf-8"}, true},
    {{"LC_ALL=C.UTF-8", "RIDEDOV_CHARSET=cp437"}, false},
};

// Each message of ridedov-map that a name or a path reaches, for a text `t` in it: the
// arguments, and the line that shows it as `s`.
struct Message {
  const char* label;
  std::vector<std::string> (*args)(const std::string& dir, const std::string& t);
  std::string (*line)(const std::string& dir, const std::string& s);
  int status;
  bool watch = false;
};

const Message kMessages[] = {
    {"-o in a missing folder",
     [](const std::string& dir, const std::string& t) -> std::vector<std::string> {
       return {"-o", dir + "/" + t + "/page.html", "1"};
     },
     [](const std::string& dir, const std::string& s) {
       return "ridedov-map: cannot write '" + dir + "/" + s +
              "/page.html': No such file or directory\n";
     },
     1},
    {"a save number",
     [](const std::string&, const std::string& t) -> std::vector<std::string> { return {"7" + t}; },
     [](const std::string& dir, const std::string& s) {
       return "ridedov-map: " + dir + "/SAVES/RXSAVE7" + s + ".SAV: No such file or directory\n";
     },
     1},
    {"-C of no folder",
     [](const std::string&, const std::string& t) -> std::vector<std::string> {
       return {"-C", t};
     },
     [](const std::string&, const std::string& s) {
       return "ridedov-map: cannot use the game directory '" + s + "': No such file or directory\n";
     },
     1},
    {"-C of a folder that is no game",
     [](const std::string& dir, const std::string& t) -> std::vector<std::string> {
       std::filesystem::create_directories(dir + "/" + t);
       return {"-C", dir + "/" + t};
     },
     [](const std::string& dir, const std::string& s) {
       return "ridedov-map: no SAVES folder in " + dir + "/" + s +
              " (is it the game's folder? see -C)\n";
     },
     1},
    {"--format",
     [](const std::string&, const std::string& t) -> std::vector<std::string> {
       return {"--format", t};
     },
     [](const std::string&, const std::string& s) {
       return "ridedov-map: unknown format '" + s +
              "' (html, svg or json) (see ridedov-map --help)\n";
     },
     2},
    {"--open",
     [](const std::string& dir, const std::string& t) -> std::vector<std::string> {
       return {"--open", "-o", dir + "/page" + t + ".html", "1"};
     },
     [](const std::string& dir, const std::string& s) {
       return "Opened " + dir + "/page" + s + ".html in the web browser.\n";
     },
     0},
    {"--watch",
     [](const std::string& dir, const std::string& t) -> std::vector<std::string> {
       return {"--watch", "-o", dir + "/page" + t + ".html", "1"};
     },
     [](const std::string& dir, const std::string& s) {
       return "RXSAVE1.SAV: 1 quest -> " + dir + "/page" + s + ".html\n";
     },
     0, true},
};

// The terminal's line without the watch's time of day ("14:03:22 ").
std::string without_time(const std::string& line) {
  return line.size() > 9 && line[2] == ':' && line[5] == ':' ? line.substr(9) : line;
}

TEST(TerminalMessages, EveryNameInAMapMessageIsShownAsTheTerminalBearsIt) {
  if (under_runner()) {
    RIDEDOV_SKIP(
        "under a loader for another host's executable the terminal is that host's "
        "console");
  }
  TempDir dir;
  SaveBuilder save;
  add_landmarks(save);
  save.event(0).giver(5).item(1).destination(3).start_date(5, 0, 1402).deadline(0, 0, 1499);
  write_game(dir.path(), save, standard_items(), "1");
  for (const Message& m : kMessages) {
    for (const Text& t : kTexts) {
      SCOPED_TRACE(testing::Message() << m.label << ", " << t.label);
      const std::vector<std::string> args = m.args(dir.path(), t.outside);
      for (const Locale& locale : kLocales) {
        SCOPED_TRACE(testing::PrintToString(locale.env));
        std::vector<std::string> env = locale.env;
        env.push_back("BROWSER=true");
        int status = -1;
        const std::string got =
            on_terminal(true, dir.path(), args, env, &status, m.watch ? "\n" : "");
        EXPECT_EQ(m.line(dir.path(), locale.utf8 ? t.utf8 : t.single),
                  m.watch ? without_time(got) : got);
        EXPECT_EQ(m.status, status);
      }
      if (m.watch) continue;  // on a pipe as on a terminal: the same call
      SCOPED_TRACE("piped");
      const RunResult piped = run_map_env(dir.path(), args, {"LC_ALL=C.UTF-8", "BROWSER=true"});
      EXPECT_EQ(m.line(dir.path(), t.piped), piped.out + piped.err);
      EXPECT_EQ(m.status, piped.status);
    }
  }
}

// A save that the search finds, named with a text of one or two bytes, as its numbers are: the
// watch's line names it, and --open without -o names the page after it.
TEST(TerminalMessages, AFoundSavesNameInTheWatchAndOpenLines) {
  if (under_runner()) {
    RIDEDOV_SKIP(
        "under a loader for another host's executable the terminal is that host's "
        "console");
  }
  const Text kNumbers[] = {
      {"Cyrillic", "\u0414", "\u0414", "\xD0?", "?"},
      {"e acute", "\u00E9", "\u00E9", "\u00E9", "\u00E9"},
      {"ESC c",
       "\x1b"
       "c",
       "?c", "?c", "?c"},
      {"C1", "\u009B", "?", "\xC2?", "?"},
      {"line feed", "\n", "?", "?", "?"},
  };
  for (const Text& t : kNumbers) {
    SCOPED_TRACE(t.label);
    TempDir dir;
    SaveBuilder save;
    add_landmarks(save);
    write_game(dir.path(), save, standard_items(), t.outside);
    std::filesystem::create_directory(dir / "tmp");
    const std::string pages = dir / ("tmp/ridedov-" + std::to_string(::getuid()));
    for (const Locale& locale : kLocales) {
      SCOPED_TRACE(testing::PrintToString(locale.env));
      const std::string& s = locale.utf8 ? t.utf8 : t.single;
      std::vector<std::string> env = locale.env;
      env.insert(env.end(), {"BROWSER=true", "TMPDIR=" + (dir / "tmp")});
      int status = -1;
      EXPECT_EQ("Opened " + pages + "/RXSAVE" + s + ".html in the web browser.\n",
                on_terminal(true, dir.path(), {"--open"}, env, &status));
      EXPECT_EQ(0, status);
      EXPECT_EQ("RXSAVE" + s + ".SAV: 0 quests -> p.html\n",
                without_time(on_terminal(true, dir.path(), {"--watch", "-o", "p.html"}, env,
                                         &status, "\n")));
      EXPECT_EQ(0, status);
    }
  }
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

TEST(TerminalMessages, RidedovShowsATypedNumberAsItsNamesAreShown) {
  if (under_runner()) {
    RIDEDOV_SKIP(
        "under a loader for another host's executable the terminal is that host's "
        "console");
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
              on_terminal(false, dir.path(), {"7" + kHostile}, {c.locale}, &status));
    EXPECT_EQ(1, status);
  }
  EXPECT_EQ(".\\SAVES\\RXSAVE7" + kHostile +
                ".SAV: No such file or directory\nNo file selected - exiting\n",
            run_program(dir.path(), {"7" + kHostile}).out);
}

}  // namespace
}  // namespace ridedov::cli
