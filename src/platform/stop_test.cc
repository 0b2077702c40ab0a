#include "platform/stop.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

#include "support/child_wait.h"

namespace ridedov::platform {
namespace {

// Each signal, sent to a child waiting under a stop request, ends the wait early: the child
// then leaves on its own with status 3 instead of being ended by the signal.
TEST(StopRequest, TheStopSignalsEndAWaitAndNotTheProgram) {
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal_number));
    int ready[2];
    ASSERT_EQ(0, ::pipe(ready));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // As a program started plainly, even where the suite runs with one ignored (nohup).
      for (const int sig : {SIGINT, SIGTERM, SIGHUP}) std::signal(sig, SIG_DFL);
      StopRequest stop;
      const char byte = 'r';
      if (::write(ready[1], &byte, 1) != 1) ::_exit(1);
      const bool waited_whole = stop.wait(20.0);
      ::_exit(!waited_whole && stop.requested() ? 3 : 4);
    }
    char byte = 0;
    const bool ready_in_time = fixture::read_within(ready[0], &byte, 1);
    ::close(ready[0]);
    ::close(ready[1]);
    if (!ready_in_time) ::kill(child, SIGKILL);
    ASSERT_TRUE(ready_in_time) << "the child did not begin its wait";
    ASSERT_EQ(0, ::kill(child, signal_number));
    int status = 0;
    ASSERT_TRUE(fixture::wait_child(child, &status)) << "the signal did not end the wait";
    ASSERT_TRUE(WIFEXITED(status)) << fixture::status_text(status);
    EXPECT_EQ(3, WEXITSTATUS(status));
  }
}

TEST(StopRequest, AWaitWithoutAStopRunsItsTime) {
  StopRequest stop;
  EXPECT_TRUE(stop.wait(0.01));
  EXPECT_FALSE(stop.requested());
}

}  // namespace
}  // namespace ridedov::platform
