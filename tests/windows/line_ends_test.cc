// The Windows programs' line ends, byte for byte, with nothing turned back before the compare.
// ridedov.exe writes its text through a text-mode stream, as the DOS program did: every line
// feed it writes becomes CR LF, one that a name holds included, and no other byte changes.
// ridedov-map.exe writes its views as bytes: the same LF line ends as on every other host.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "harness.h"
#include "support/scoped_variable.h"
#include "support/unprivileged.h"
#include "world.h"

namespace ridedov::cli {
namespace {

using fixture::read_text;
using fixture::ScopedVariable;

std::string env_or_empty(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

// Each LF of text as CR LF.
std::string with_crlf(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// What the native programs of this build write for the same run: the expectations of the
// end-to-end suite hold them to their literals.
RunResult run_native(Program program, const std::string& dir,
                     const std::vector<std::string>& args) {
  const ScopedVariable no_runner("RIDEDOV_RUNNER", std::nullopt);
  const ScopedVariable exe("RIDEDOV_EXE", RIDEDOV_NATIVE_EXE);
  const ScopedVariable map_exe("RIDEDOV_MAP_EXE", RIDEDOV_NATIVE_MAP_EXE);
  return program == Program::kMap ? run_map(dir, args) : run_program(dir, args);
}

// A game whose texts hold a line feed, a carriage return and the DOS end-of-file byte.
void write_game_with_control_bytes(const std::string& dir) {
  SaveBuilder save;
  save.first_text("Ann\nBo\x1a").second_text("Velm\r").location(0, 0, 0, "Quay");
  save.event(0).giver(10).item(1).destination(0).start_date(1, 0, 1402).deadline(1, 0, 1403);
  ItemListBuilder items;
  items.item(1, "Copper\nEwer");
  write_game(dir, save, items);
}

class WindowsLineEnds : public testing::Test {
 protected:
  void SetUp() override {
    if (env_or_empty("RIDEDOV_RUNNER").empty() || env_or_empty("RIDEDOV_EXE").empty() ||
        env_or_empty("RIDEDOV_MAP_EXE").empty()) {
      RIDEDOV_SKIP("needs RIDEDOV_EXE, RIDEDOV_MAP_EXE and RIDEDOV_RUNNER");
    }
    write_game_with_control_bytes(dir_.path());
  }

  TempDir dir_;
  // The captured bytes as the programs wrote them.
  const ScopedVariable raw_{"RIDEDOV_CRLF", std::nullopt};
};

TEST_F(WindowsLineEnds, ReportWritesEveryLineFeedAsCrLfNamesIncluded) {
  const RunResult report = run_program(dir_.path(), {"5"});
  EXPECT_EQ(
      "Quests for RXSAVE5.SAV Ann\r\nBo\x1a Velm\r 0/1/0  0\r\n\r\n"
      "Return Copper\r\nEwer to Mayor at Quay by 1403/01/01 \r\n\r\n",
      report.out);
  EXPECT_EQ(kExitOk, report.status);
  EXPECT_EQ("", report.err);

  const RunResult missing = run_program(dir_.path(), {"6"});
  EXPECT_EQ(".\\SAVES\\RXSAVE6.SAV: No such file or directory\r\nNo file selected - exiting\r\n",
            missing.out);
  EXPECT_EQ(kExitNoFile, missing.status);

  // The other texts the program writes: the native bytes with CR before each LF (the dump
  // shows the texts too, the CR of one included).
  const std::vector<std::vector<std::string>> kRuns = {{"5", "v"}, {"?"}, {"100"}, {}};
  for (const std::vector<std::string>& args : kRuns) {
    SCOPED_TRACE(testing::PrintToString(args));
    const RunResult native = run_native(Program::kRidedov, dir_.path(), args);
    const RunResult windows = run_program(dir_.path(), args);
    EXPECT_EQ(with_crlf(native.out), windows.out);
    EXPECT_EQ(native.status, windows.status);
  }
}

TEST_F(WindowsLineEnds, MapViewsKeepLfLineEnds) {
  for (const char* format : {"html", "svg", "json"}) {
    SCOPED_TRACE(format);
    const RunResult native = run_native(Program::kMap, dir_.path(), {"--format", format});
    ASSERT_EQ(kExitOk, native.status) << native.err;
    const RunResult windows = run_map(dir_.path(), {"--format", format});
    EXPECT_EQ(kExitOk, windows.status) << windows.err;
    EXPECT_EQ(std::string::npos, windows.out.find('\r'));
    EXPECT_EQ('\n', windows.out.back());
    EXPECT_EQ(native.out, windows.out);

    TempDir out;
    const RunResult to_file = run_map(dir_.path(), {"--format", format, "-o", out / "view", "5"});
    EXPECT_EQ(kExitOk, to_file.status) << to_file.err;
    EXPECT_EQ(native.out, read_text(out / "view"));
  }
  // Its messages go to standard error through a text-mode stream: CR LF line ends.
  const RunResult missing = run_map(dir_.path(), {"6"});
  EXPECT_NE(kExitOk, missing.status);
  ASSERT_GE(missing.err.size(), 2u);
  EXPECT_EQ("\r\n", missing.err.substr(missing.err.size() - 2)) << missing.err;
  EXPECT_EQ(std::count(missing.err.begin(), missing.err.end(), '\n'),
            std::count(missing.err.begin(), missing.err.end(), '\r'))
      << missing.err;
}

}  // namespace
}  // namespace ridedov::cli
