// Standard output that is a file, and standard output that cannot be written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "harness.h"
#include "support/unprivileged.h"
#include "world.h"

namespace ridedov::cli {
namespace {

// Runs the program with its standard output sent to a file, to a full device and to a closed pipe.
// The first must hold the complete report; the other two must end in an ordinary failure status
// with one line on standard error. The runs share the one-quest save built here, whose report is
// long enough to check word for word.
SaveBuilder one_quest_save() {
  SaveBuilder save;
  add_landmarks(save);
  save.event(0).giver(10).item(0).destination(3).start_date(1, 0, 1400).deadline(0, 0, 1499);
  return save;
}

TEST(Output, ReportWrittenToAFile) {
  TempDir dir;
  TempDir out_dir;
  write_game(dir.path(), one_quest_save());
  const RunResult result = run_program_to(dir.path(), {"5"}, out_dir / "report.txt");
  EXPECT_EQ(kExitOk, result.status);
  EXPECT_EQ("", result.err);
  std::ifstream in(out_dir / "report.txt", std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // With RIDEDOV_CRLF set to 1 the carriage returns are dropped, so one expected text serves both
  // line endings.
  if (std::getenv("RIDEDOV_CRLF") != nullptr && std::string(std::getenv("RIDEDOV_CRLF")) == "1") {
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  }
  EXPECT_EQ(
      blank_header() + "Raubritter Quest (Mayor) - go to - Holt3 (no limit from 1400/01/01)\n\n",
      text);
}

TEST(Output, UnwritableStandardOutputFailsWithOneLineOnStandardError) {
  // /dev/full opens normally and fails each write with ENOSPC, so the error may surface only when
  // buffered output is flushed.
  if (access("/dev/full", W_OK) != 0) RIDEDOV_SKIP("no /dev/full here");
  TempDir dir;
  write_game(dir.path(), one_quest_save());
  const std::vector<std::vector<std::string>> kRuns = {{"5"},   {"5", "v"}, {"?"},
                                                       {"100"}, {"6"},      {}};
  for (const std::vector<std::string>& args : kRuns) {
    SCOPED_TRACE(testing::PrintToString(args));
    const RunResult result = run_program_to(dir.path(), args, "/dev/full");
    EXPECT_NE(0, result.status);
    // Shells report death by a signal as 128 plus its number.
    EXPECT_LT(result.status, 128) << "ended by a signal";
    // Has to stop the test here, because back() on an empty string is undefined.
    ASSERT_FALSE(result.err.empty());
    EXPECT_EQ('\n', result.err.back()) << result.err;
    EXPECT_EQ(1, std::count(result.err.begin(), result.err.end(), '\n')) << result.err;
  }
}

// Writing to a pipe without a reader raises SIGPIPE, which by default kills the process; an exact
// exit status shows that this did not happen.
TEST(Output, ClosedPipeFailsWithOneLineOnStandardError) {
  TempDir dir;
  write_game(dir.path(), one_quest_save());
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"5", "v"}, std::vector<std::string>{"?"}}) {
    SCOPED_TRACE(testing::PrintToString(args));
    const RunResult result = run_program_to_closed_pipe(dir.path(), args);
    EXPECT_EQ(kExitNoFile, result.status) << "not ended by a signal, and no success";
    EXPECT_EQ(1, std::count(result.err.begin(), result.err.end(), '\n')) << result.err;
  }
}

}  // namespace
}  // namespace ridedov::cli
