// ridedov-map following a game: --compare, which marks what changed since another save, and
// --watch, which writes the view again whenever the save changes, as a real process beside a
// game folder that the test writes saves into.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "harness.h"
#include "support/json_value.h"
#include "support/skip.h"
#include "world.h"

namespace ridedov::cli {
namespace {

namespace fs = std::filesystem;
using fixture::JsonValue;

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void write_file(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

JsonValue parsed(const std::string& text) {
  JsonValue doc;
  std::string error;
  EXPECT_TRUE(fixture::parse_json(text, &doc, &error)) << error;
  return doc;
}

// The journey of one character: each save keeps some quests and adds others.
// Save 5: a Return quest to Holt3 and a hunt at Holt7.
SaveBuilder first_save() {
  SaveBuilder save;
  add_landmarks(save);
  save.header(3, 4, 1421, 1);
  save.event(0).giver(5).item(2).destination(3).start_date(1, 1, 1421).deadline(9, 9, 1422);
  save.event(1).giver(6).item(0).destination(7).start_date(2, 2, 1421).deadline(5, 5, 1422);
  return save;
}

// Save 6: the hunt is done, the Return quest's deadline moved, a Get quest is new.
SaveBuilder second_save() {
  SaveBuilder save;
  add_landmarks(save);
  save.header(9, 5, 1421, 1);
  save.event(0).giver(7).item(1).destination(12).delivery_place(4);
  save.event(0).start_date(8, 5, 1421).deadline(0, 0, 1499);
  save.event(1).giver(5).item(2).destination(3).start_date(1, 1, 1421).deadline(9, 10, 1422);
  return save;
}

// Save 7: everything of save 6 and two new hunts.
SaveBuilder third_save() {
  SaveBuilder save = second_save();
  save.header(20, 6, 1421, 1);
  save.event(2).giver(0).item(0).destination(20).start_date(1, 6, 1421).deadline(1, 8, 1422);
  save.event(3).giver(10).item(0).destination(30).start_date(2, 6, 1421).deadline(1, 9, 1422);
  return save;
}

bool under_runner() { return std::getenv("RIDEDOV_RUNNER") != nullptr; }

// Asks the watch to stop with the signal and waits for it to end. Under a loader for another
// host's executable (Wine) a POSIX signal reaches the program as no console event, so there it
// is ended outright: Ctrl-C on Windows is a console's, which such a run has none of.
RunResult stop(BackgroundRun& watch, int signal_number) {
  watch.send(under_runner() ? SIGKILL : signal_number);
  return watch.finish(20000);
}

class Follow : public testing::Test {
 protected:
  void SetUp() override {
    if (!map_program_known()) RIDEDOV_SKIP("no ridedov-map to run (RIDEDOV_MAP_EXE)");
  }
};

TEST_F(Follow, CompareNamesTheQuestsNewGoneAndChangedSinceTheOtherSave) {
  TempDir game;
  write_game(game.path(), first_save(), standard_items(), "5");
  second_save().write_to(game.path(), "6");
  const RunResult run = run_map(game.path(), {"--format", "json", "--compare", "5", "6"});
  ASSERT_EQ(0, run.status) << run.err;
  const JsonValue doc = parsed(run.out);
  EXPECT_EQ("6", doc["save"]["number"].text);
  const JsonValue& changes = doc["changes"];
  EXPECT_EQ("RXSAVE5.SAV", changes["compared_with"]["file"].text);
  ASSERT_EQ(1u, changes["new"].items.size());
  EXPECT_EQ(0, changes["new"][0].number);
  ASSERT_EQ(1u, changes["gone"].items.size());
  EXPECT_EQ("Raubritter Quest (Meddici) - go to - Holt7 by 1422/06/05 ",
            changes["gone"][0]["entry"].text);
  ASSERT_EQ(1u, changes["changed"].items.size());
  EXPECT_EQ(1, changes["changed"][0]["index"].number);
  EXPECT_EQ(0, changes["changed"][0]["compared_index"].number);
  EXPECT_TRUE(changes["changed"][0]["deadline_changed"].boolean);
  EXPECT_FALSE(changes["changed"][0]["delivery_changed"].boolean);

  // The page says the same above its table, and marks the new and the changed quest.
  const std::string page = run_map(game.path(), {"--compare", "5", "-o", "-", "6"}).out;
  EXPECT_NE(std::string::npos,
            page.find("<h2 id=\"changes-title\">Since <bdi>RXSAVE5.SAV</bdi></h2>\n"
                      "<p class=\"note\">1 new quest (marked \u201cnew\u201d "
                      "below), 1 gone, 1 changed"));
  EXPECT_NE(std::string::npos,
            page.find("<ul class=\"gone\">\n<li>Raubritter Quest (Meddici) - go to - Holt7 by "
                      "1422/06/05 </li>\n</ul>"));
  EXPECT_NE(std::string::npos,
            page.find("<span class=\"badge\">new</span> Get Copper Ewer from Holt12"));
  EXPECT_NE(std::string::npos,
            page.find("<span class=\"badge\">changed</span> Return Salt Barrel to Pharmacist"));

  // Without --compare the document has no such member.
  EXPECT_EQ(0u,
            parsed(run_map(game.path(), {"--format", "json", "6"}).out).members.count("changes"));
}

TEST_F(Follow, OptionsThatDoNotGoTogetherAreRefused) {
  TempDir game;
  write_game(game.path(), first_save(), standard_items(), "5");
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--compare", "?", "-o", "x.json"}, "'?' is not a save number"},
      {{"--compare=100", "-o", "x.json"}, "save number '100' is not between 0 and 99"},
      {{"--compare"}, "option --compare needs a save number"},
      {{"--watch"}, "--watch needs -o FILE, the file it writes again"},
      {{"--watch", "-o", "-"}, "--watch needs -o FILE, the file it writes again"},
      {{"--watch", "-o", "x.html", "--compare", "5"},
       "--watch compares each save with the one before; it takes no --compare"},
      {{"--interval", "2", "-o", "x.html"}, "--interval goes with --watch"},
      {{"--watch", "-o", "x.html", "--interval=0.1"},
       "--interval takes seconds from 0.2 to 60, not '0.1'"},
      {{"--watch", "-o", "x.html", "--interval", "2s"},
       "--interval takes seconds from 0.2 to 60, not '2s'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const RunResult run = run_map(game.path(), c.args);
    EXPECT_EQ(kExitUsage, run.status);
    EXPECT_EQ(std::string("ridedov-map: ") + c.message + " (see ridedov-map --help)\n", run.err);
    EXPECT_EQ("", run.out);
  }
}

// The files of the game folder, the target among them: no temporary file is ever left.
std::vector<std::string> names_in(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(Follow, WatchWritesAgainWhenTheGameSavesAndEndsCleanlyOnCtrlC) {
  TempDir game;
  write_game(game.path(), first_save(), standard_items(), "5");
  set_local_mtime(game / "SAVES/RXSAVE5.SAV", 2024, 3, 1, 10, 0, 0);
  const std::string target = game / "quests.json";

  BackgroundRun watch(Program::kMap, game.path(),
                      {"--watch", "--format", "json", "-o", "quests.json"});
  ASSERT_TRUE(watch.wait_for_out(" RXSAVE5.SAV: 2 quests -> quests.json\n", 20000))
      << watch.out() << watch.err();
  EXPECT_EQ("5", parsed(read_file(target))["save"]["number"].text);
  EXPECT_EQ(0u, parsed(read_file(target)).members.count("changes"));

  // The game saves anew: the newest save is written, compared with the one before.
  second_save().write_to(game.path(), "6");
  set_local_mtime(game / "SAVES/RXSAVE6.SAV", 2024, 3, 1, 10, 0, 10);
  ASSERT_TRUE(
      watch.wait_for_out(" RXSAVE6.SAV: 2 quests (1 new, 1 gone, 1 changed) -> "
                         "quests.json\n",
                         20000))
      << watch.out() << watch.err();
  const JsonValue second = parsed(read_file(target));
  EXPECT_EQ("6", second["save"]["number"].text);
  EXPECT_EQ("RXSAVE5.SAV", second["changes"]["compared_with"]["file"].text);

  // A save written in two halves with a pause: the half is never shown.
  const Bytes whole = third_save().bytes();
  const std::string third = game / "SAVES/RXSAVE7.SAV";
  write_file(third, Bytes(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2)));
  set_local_mtime(third, 2024, 3, 1, 10, 0, 20);
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  write_file(third, whole);
  set_local_mtime(third, 2024, 3, 1, 10, 0, 20);
  ASSERT_TRUE(watch.wait_for_out(" RXSAVE7.SAV: 4 quests (2 new, 0 gone) -> quests.json\n", 20000))
      << watch.out() << watch.err();
  EXPECT_EQ(1u, [&] {
    std::size_t lines = 0;
    const std::string out = watch.out();
    for (std::size_t at = out.find("RXSAVE7.SAV"); at != std::string::npos;
         at = out.find("RXSAVE7.SAV", at + 1)) {
      ++lines;
    }
    return lines;
  }()) << watch.out();
  EXPECT_EQ(4u, parsed(read_file(target))["quests"].items.size());

  // The item list gone: one line, and the watch goes on; back, and the save is written again.
  fs::rename(game / "tessmere.lst", game / "elsewhere.lst");
  ASSERT_TRUE(watch.wait_for_err("tessmere.lst: No such file or directory\n", 20000))
      << watch.err();
  fs::rename(game / "elsewhere.lst", game / "tessmere.lst");
  third_save().header(21, 6, 1421, 1).write_to(game.path(), "7");
  set_local_mtime(third, 2024, 3, 1, 10, 0, 30);
  ASSERT_TRUE(watch.wait_for_out(" RXSAVE7.SAV: 4 quests (0 new, 0 gone) -> quests.json\n", 20000))
      << watch.out() << watch.err();

  const RunResult end = stop(watch, SIGINT);
  if (!under_runner()) {
    EXPECT_EQ(0, end.status) << end.err;
  }
  EXPECT_EQ((std::vector<std::string>{"SAVES", "quests.json", "tessmere.lst"}),
            names_in(game.path()))
      << "no temporary file left";
}

TEST_F(Follow, AWatchedPageLoadsItselfAgainAndAPlainOneDoesNot) {
  TempDir game;
  write_game(game.path(), first_save(), standard_items(), "5");
  BackgroundRun watch(Program::kMap, game.path(), {"--watch", "-o", "quests.html", "5"});
  ASSERT_TRUE(watch.wait_for_out(" RXSAVE5.SAV: 2 quests -> quests.html\n", 20000)) << watch.err();
  EXPECT_NE(std::string::npos,
            read_file(game / "quests.html").find("<meta http-equiv=\"refresh\" content=\"3\"/>"));
  const RunResult end = stop(watch, SIGTERM);
  if (!under_runner()) {
    EXPECT_EQ(0, end.status) << end.err;
  }
  ASSERT_EQ(0, run_map(game.path(), {"-o", "plain.html", "5"}).status);
  EXPECT_EQ(std::string::npos, read_file(game / "plain.html").find("http-equiv=\"refresh\""));
}

// The status a watch ended with once its standard output's reader was gone: SIGPIPE's, as for
// any tool in a pipeline whose reader left; under a loader for Windows' executables, 1.
int closed_pipe_status() { return under_runner() ? 1 : 128 + SIGPIPE; }

TEST_F(Follow, AWatchWhoseOutputIsClosedEndsAtItsFirstLine) {
  TempDir game;
  write_game(game.path(), first_save(), standard_items(), "5");
  const RunResult run = run_map_to_closed_pipe(game.path(), {"--watch", "-o", "quests.html"});
  EXPECT_EQ(closed_pipe_status(), run.status);
  EXPECT_EQ("", run.err) << "a reader gone is nothing to tell";
  EXPECT_TRUE(fs::exists(game / "quests.html"));
}

// ridedov-map --watch ... | head -1: the first line read, the reader closes its end.
struct HeadRun {
  std::string first_line;
  int status = -1;  // 128 + the signal number when a signal ended it; -1: still running, killed
  std::string err;
};

HeadRun watch_into_head(const TempDir& game, const std::vector<std::string>& args, int timeout_ms) {
  HeadRun run;
  const char* given = std::getenv("RIDEDOV_MAP_EXE");
  const std::string program = fs::absolute(given != nullptr ? given : RIDEDOV_MAP_EXE_DEFAULT);
  const std::string err_path = game / "watch.err";
  int ends[2];
  if (::pipe(ends) != 0) return run;
  const pid_t child = ::fork();
  if (child == 0) {
    const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int none = ::open("/dev/null", O_RDONLY);
    if (err < 0 || none < 0 || ::dup2(ends[1], 1) < 0 || ::dup2(err, 2) < 0 ||
        ::dup2(none, 0) < 0 || ::chdir(game.path().c_str()) != 0) {
      ::_exit(127);
    }
    ::close(ends[0]);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(ends[1]);
  char c = 0;
  while (::read(ends[0], &c, 1) == 1 && c != '\n') run.first_line += c;
  ::close(ends[0]);
  int status = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > end) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      run.err = read_file(err_path);
      return run;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  run.status = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
  run.err = read_file(err_path);
  return run;
}

TEST_F(Follow, AWatchEndsWhenTheReaderOfItsLinesIsGoneWithoutWritingAgain) {
  // Windows tells no closed pipe before a write to it fails: the case above holds there.
  if (under_runner()) RIDEDOV_SKIP("a pipe's reader gone is seen at the next write only");
  TempDir game;
  write_game(game.path(), first_save(), standard_items(), "5");
  const HeadRun run = watch_into_head(game, {"--watch", "--format", "json", "-o", "q.json"}, 20000);
  EXPECT_NE(std::string::npos, run.first_line.find(" RXSAVE5.SAV: 2 quests -> q.json"))
      << run.first_line;
  EXPECT_EQ(128 + SIGPIPE, run.status) << "still running once its reader was gone";
  EXPECT_EQ("", run.err);
}

// A save put back with other bytes but its old size and time, as a restore that keeps times
// does it: by a rename over the save.
TEST_F(Follow, AWatchSeesASaveReplacedWithTheSameSizeAndTime) {
  TempDir game;
  write_game(game.path(), third_save(), standard_items(), "7");
  const std::string save = game / "SAVES/RXSAVE7.SAV";
  set_local_mtime(save, 2024, 3, 1, 10, 0, 0);
  BackgroundRun watch(Program::kMap, game.path(), {"--watch", "--format", "json", "-o", "q.json"});
  ASSERT_TRUE(watch.wait_for_out(" RXSAVE7.SAV: 4 quests -> q.json\n", 20000)) << watch.err();
  const Bytes before = third_save().bytes();
  SaveBuilder restored = third_save();
  restored.event(3).deadline(2, 9, 1422);
  const Bytes after = restored.bytes();
  ASSERT_EQ(before.size(), after.size());
  ASSERT_NE(before, after);
  write_file(game / "SAVES/restored.tmp", after);
  set_local_mtime(game / "SAVES/restored.tmp", 2024, 3, 1, 10, 0, 0);
  fs::rename(game / "SAVES/restored.tmp", save);
  ASSERT_TRUE(
      watch.wait_for_out(" RXSAVE7.SAV: 4 quests (0 new, 0 gone, 1 changed) -> q.json\n", 20000))
      << watch.out() << watch.err();
}

// A write that fails (the target's folder gone) is told once and tried again at each look, and
// done once the folder is back, though the save did not change since. The folder is not the
// game's, whose changes the watch is told of.
TEST_F(Follow, AFailedWriteIsToldOnceAndDoneOnceItCanBe) {
  TempDir game;
  TempDir elsewhere;
  write_game(game.path(), first_save(), standard_items(), "5");
  set_local_mtime(game / "SAVES/RXSAVE5.SAV", 2024, 3, 1, 10, 0, 0);
  fs::create_directory(elsewhere / "out");
  const std::string target = elsewhere / "out/q.json";
  BackgroundRun watch(Program::kMap, game.path(),
                      {"--watch", "--format", "json", "--interval", "0.2", "-o", target});
  ASSERT_TRUE(watch.wait_for_out(" RXSAVE5.SAV: 2 quests -> " + target + "\n", 20000))
      << watch.err();
  fs::remove_all(elsewhere / "out");
  second_save().write_to(game.path(), "6");
  set_local_mtime(game / "SAVES/RXSAVE6.SAV", 2024, 3, 1, 10, 0, 10);
  const std::string told =
      "ridedov-map: cannot write '" + target + "': No such file or directory\n";
  ASSERT_TRUE(watch.wait_for_err(told, 20000)) << watch.err();
  std::this_thread::sleep_for(std::chrono::milliseconds(700));  // a few looks, each a try
  fs::create_directory(elsewhere / "out");
  ASSERT_TRUE(watch.wait_for_out(
      " RXSAVE6.SAV: 2 quests (1 new, 1 gone, 1 changed) -> " + target + "\n", 20000))
      << watch.out() << watch.err();
  EXPECT_EQ(told, watch.err()) << "told once";
  EXPECT_EQ("6", parsed(read_file(target))["save"]["number"].text);
}

}  // namespace
}  // namespace ridedov::cli
