// Holding the signals back around a replacement's steps, on POSIX systems.
#include "platform/signals.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <csignal>
#include <string>

namespace ridedov::platform {
namespace {

// Which of the three signals the thread holds back now, as "INT TERM HUP" flags ("---": none).
std::string held_now() {
  sigset_t now;
  sigemptyset(&now);
  ::pthread_sigmask(SIG_BLOCK, nullptr, &now);
  std::string held;
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    held += sigismember(&now, signal_number) == 1 ? 'x' : '-';
  }
  return held;
}

TEST(SignalsHeld, NestedHoldsLetGoOnlyWhatEachHeldItself) {
  ASSERT_EQ("---", held_now());
  {
    const SignalsHeld outer;
    EXPECT_EQ("xxx", held_now());
    { const SignalsHeld inner; }
    EXPECT_EQ("xxx", held_now()) << "the inner hold let the outer one's signals go";
  }
  EXPECT_EQ("---", held_now());

  // A signal held back before stays held back after.
  sigset_t term;
  sigemptyset(&term);
  sigaddset(&term, SIGTERM);
  ASSERT_EQ(0, ::pthread_sigmask(SIG_BLOCK, &term, nullptr));
  { const SignalsHeld held; }
  EXPECT_EQ("-x-", held_now());
  ASSERT_EQ(0, ::pthread_sigmask(SIG_UNBLOCK, &term, nullptr));
}

}  // namespace
}  // namespace ridedov::platform
