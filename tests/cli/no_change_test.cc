// A run only reads: the game folder and the folder around it look exactly as before, down to
// the nanosecond of every modification and status-change time, and nothing new appears.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "harness.h"
#include "world.h"

namespace ridedov::cli {
namespace {

namespace fs = std::filesystem;

std::string nanoseconds(const timespec& time) {
  std::string fraction = std::to_string(time.tv_nsec);
  fraction.insert(0, 9 - std::min<std::size_t>(9, fraction.size()), '0');
  return std::to_string(time.tv_sec) + "." + fraction;
}

// FNV-1a over the file's bytes: enough to tell one content from another in a message.
std::string content_hash(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "unreadable";
  std::uint64_t hash = 14695981039346656037ull;
  for (std::istreambuf_iterator<char> at(in), end; at != end; ++at) {
    hash ^= static_cast<unsigned char>(*at);
    hash *= 1099511628211ull;
  }
  return std::to_string(hash);
}

std::string describe(const fs::path& path, const std::string& name) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return name + " lstat: " + std::strerror(errno);
  std::string line = name + " mode=" + std::to_string(st.st_mode) +
                     " inode=" + std::to_string(st.st_ino) + " size=" + std::to_string(st.st_size) +
                     " mtime=" + nanoseconds(st.st_mtim) + " ctime=" + nanoseconds(st.st_ctim);
  if (S_ISREG(st.st_mode)) line += " content=" + content_hash(path.string());
  return line;
}

// One line per entry under root, root itself included, in name order.
std::vector<std::string> snapshot(const std::string& root) {
  std::vector<std::string> lines = {describe(root, ".")};
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    lines.push_back(describe(entry.path(), fs::relative(entry.path(), root).string()));
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

SaveBuilder marked_save(const std::string& text) {
  SaveBuilder save;
  save.first_text(text).location(0, 0, 0, "Quay");
  save.event(0).giver(10).item(1).destination(0).start_date(1, 0, 1402).deadline(1, 0, 1403);
  return save;
}

std::string marked_report(const std::string& number, const std::string& text) {
  return "Quests for RXSAVE" + number + ".SAV " + text +
         "  0/1/0  0\n\nReturn Copper Ewer to Mayor at Quay by 1403/01/01 \n\n";
}

// outer/game holds three saves (save 12 the newest), the item list and a file of the
// player's own; every file and folder gets a past time with a nanosecond part.
std::string make_game(const TempDir& outer) {
  const std::string game = outer / "game";
  marked_save("Save one").write_to(game, "1");
  marked_save("Save five").write_to(game, "5");
  marked_save("Save twelve").write_to(game, "12");
  standard_items().write_to(game);
  fixture::write_bytes(game + "/NOTES.TXT", text_bytes("left by the player\n"));
  set_local_mtime(game + "/SAVES/RXSAVE1.SAV", 2019, 3, 4, 10, 0, 0, 111111111);
  set_local_mtime(game + "/SAVES/RXSAVE5.SAV", 2020, 6, 7, 12, 30, 0, 222222222);
  set_local_mtime(game + "/SAVES/RXSAVE12.SAV", 2021, 8, 9, 14, 45, 2, 333333333);
  set_local_mtime(game + "/tessmere.lst", 2018, 1, 2, 9, 15, 0, 444444444);
  set_local_mtime(game + "/NOTES.TXT", 2018, 1, 2, 9, 16, 0, 555555555);
  set_local_mtime(game + "/SAVES", 2021, 8, 9, 14, 45, 2, 666666666);
  set_local_mtime(game, 2021, 8, 9, 14, 46, 0, 777777777);
  set_local_mtime(outer.path(), 2021, 8, 9, 14, 47, 0, 888888888);
  return game;
}

// The entries that differ: "- " and the old line, "+ " and the new one.
std::vector<std::string> changes(const std::vector<std::string>& before,
                                 const std::vector<std::string>& after) {
  std::vector<std::string> gone;
  std::vector<std::string> added;
  std::set_difference(before.begin(), before.end(), after.begin(), after.end(),
                      std::back_inserter(gone));
  std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                      std::back_inserter(added));
  std::vector<std::string> lines;
  for (const std::string& line : gone) lines.push_back("- " + line);
  for (const std::string& line : added) lines.push_back("+ " + line);
  return lines;
}

// Runs the program in the game folder in every way it can be asked, with its temporary folder
// pointed at the folder around the game, and expects no entry there to differ afterwards.
void expect_runs_change_nothing(const TempDir& outer, const std::string& game) {
  const std::vector<std::string> before = snapshot(outer.path());
  std::vector<std::string> env = {"TMP=" + outer.path(), "TEMP=" + outer.path()};
  // A runner such as Wine keeps its own server's socket under TMPDIR: that is not the program's.
  const char* runner = std::getenv("RIDEDOV_RUNNER");
  if (runner == nullptr || *runner == '\0') env.push_back("TMPDIR=" + outer.path());
  struct Run {
    std::vector<std::string> args;
    int status;
    std::string out;  // the whole output, or its end after a dump
  };
  const Run kRuns[] = {
      {{"5"}, kExitOk, marked_report("5", "Save five")},
      {{"5", "v"}, kExitOk, marked_report("5", "Save five")},
      {{}, kExitOk, marked_report("12", "Save twelve")},
      {{"7"},
       kExitNoFile,
       ".\\SAVES\\RXSAVE7.SAV: No such file or directory\nNo file selected - exiting\n"},
  };
  for (const Run& run : kRuns) {
    SCOPED_TRACE("ridedov " + testing::PrintToString(run.args));
    const RunResult result = run_program_env(game, run.args, env);
    EXPECT_EQ(run.status, result.status);
    EXPECT_EQ("", result.err);
    if (run.args.size() > 1) {
      EXPECT_EQ(0u, result.out.rfind("\nevents que: 1\n\n", 0)) << result.out;
      ASSERT_GE(result.out.size(), run.out.size()) << result.out;
      EXPECT_EQ(run.out, result.out.substr(result.out.size() - run.out.size()));
    } else {
      EXPECT_EQ(run.out, result.out);
    }
    EXPECT_EQ(std::vector<std::string>(), changes(before, snapshot(outer.path())));
  }
  if (!map_program_known()) return;
  // ridedov-map reads the same files and writes only where -o points; here nowhere.
  const std::vector<std::vector<std::string>> kMapRuns = {
      {"5"}, {}, {"--format", "svg", "12"}, {"--format", "json"}, {"-C", game, "1"}, {"7"}};
  for (const std::vector<std::string>& args : kMapRuns) {
    SCOPED_TRACE("ridedov-map " + testing::PrintToString(args));
    const RunResult result =
        run_map_env(args.size() == 3 && args[0] == "-C" ? outer.path() : game, args, env);
    EXPECT_EQ(args == std::vector<std::string>{"7"} ? kExitNoFile : kExitOk, result.status)
        << result.err;
    EXPECT_EQ(std::vector<std::string>(), changes(before, snapshot(outer.path())));
  }
}

TEST(NoChange, RunsLeaveEveryFileAsItWas) {
  TempDir outer;
  const std::string game = make_game(outer);
  expect_runs_change_nothing(outer, game);
}

// Gives the folders their write permission back before the temporary folder is removed.
class WritableAgain {
 public:
  explicit WritableAgain(std::vector<std::string> folders) : folders_(std::move(folders)) {}
  ~WritableAgain() {
    for (const std::string& folder : folders_) {
      std::error_code ignored;
      fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
    }
  }
  WritableAgain(const WritableAgain&) = delete;
  WritableAgain& operator=(const WritableAgain&) = delete;

 private:
  std::vector<std::string> folders_;
};

// With every file read-only and no folder writable the runs still work, so the program opens
// its files for reading only. The superuser is not bound by these permissions; there the
// unchanged times and contents are what shows it.
TEST(NoChange, ReadOnlyFilesAndFoldersAreEnough) {
  TempDir outer;
  const std::string game = make_game(outer);
  for (const char* file :
       {"SAVES/RXSAVE1.SAV", "SAVES/RXSAVE5.SAV", "SAVES/RXSAVE12.SAV", "tessmere.lst"}) {
    fs::permissions(game + "/" + file, fs::perms(0444));
  }
  const WritableAgain restore({game + "/SAVES", game, outer.path()});
  fs::permissions(game + "/SAVES", fs::perms(0555));
  fs::permissions(game, fs::perms(0555));
  fs::permissions(outer.path(), fs::perms(0555));
  expect_runs_change_nothing(outer, game);
}

}  // namespace
}  // namespace ridedov::cli
