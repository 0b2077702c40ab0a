// The one way a test case is skipped: RIDEDOV_SKIP. Each skip is noted for the closing lines of
// `make test`, and under RIDEDOV_TEST_ALL=1 a skip fails the case, unless the case is one that
// doc/testing.md lists as left out where it runs, with its reason.
#ifndef RIDEDOV_TESTS_SUPPORT_SKIP_H_
#define RIDEDOV_TESTS_SUPPORT_SKIP_H_

#include <gtest/gtest.h>

#include <string>

namespace ridedov::fixture {

/// True when RIDEDOV_TEST_ALL=1: every case must run, and one that would be skipped fails.
bool every_case_must_run();

/// True when doc/testing.md lists the case `name` ("Suite.Case") among those its platform
/// leaves out: the Windows build's cases where the programs run under RIDEDOV_RUNNER.
bool platform_excludes(const std::string& name);

/// Notes that the running case skips for `why`: a line "skipped|excluded <TAB> Suite.Case <TAB>
/// why" appended to the file RIDEDOV_SKIP_LOG names, when set. True when it may skip: always,
/// except under RIDEDOV_TEST_ALL=1, where only a case its platform excludes may.
bool note_skip(const std::string& why);

}  // namespace ridedov::fixture

/// Skips the running test for `why` (a message, streamed), or fails it when every case must run
/// and its platform does not exclude it.
#define RIDEDOV_SKIP(why)                                                            \
  do {                                                                               \
    const std::string ridedov_skip_why = (::testing::Message() << why).GetString();  \
    if (!::ridedov::fixture::note_skip(ridedov_skip_why)) {                          \
      FAIL() << ridedov_skip_why << " (RIDEDOV_TEST_ALL=1: no case may be skipped)"; \
    }                                                                                \
    GTEST_SKIP() << ridedov_skip_why;                                                \
  } while (false)

#endif  // RIDEDOV_TESTS_SUPPORT_SKIP_H_
