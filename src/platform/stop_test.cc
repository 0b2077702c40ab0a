#include "platform/stop.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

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
      StopRequest stop;
      const char byte = 'r';
      if (::write(ready[1], &byte, 1) != 1) ::_exit(1);
      const bool waited_whole = stop.wait(20.0);
      ::_exit(!waited_whole && stop.requested() ? 3 : 4);
    }
    char byte = 0;
    ASSERT_EQ(1, ::read(ready[0], &byte, 1));
    ::close(ready[0]);
    ::close(ready[1]);
    ASSERT_EQ(0, ::kill(child, signal_number));
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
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
