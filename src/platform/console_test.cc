#include "platform/console.h"

#include <gtest/gtest.h>

namespace ridedov::platform {
namespace {

// Only a console made for this process alone, both ends on it, is a double-click: a shell that
// shares the console, a redirected end, and no console at all are not.
TEST(StartedFromExplorer, OnlyAConsoleOfItsOwnWithBothEndsOnIt) {
  struct Case {
    ConsoleFacts facts;
    bool expected;
  };
  const Case kCases[] = {
      {{true, true, 1}, true},    // Explorer: a new console holding this process alone
      {{true, true, 2}, false},   // a Command Prompt or PowerShell shares its console
      {{true, true, 3}, false},   // started from a batch file: cmd and its caller too
      {{false, true, 1}, false},  // output redirected to a file or a pipe
      {{true, false, 1}, false},  // input redirected: no key would come
      {{false, false, 1}, false},
      {{true, true, 0}, false},  // no console (a GUI parent, a service); POSIX hosts
      {{false, false, 0}, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message()
                 << c.facts.output_is_console << c.facts.input_is_console << c.facts.processes);
    EXPECT_EQ(c.expected, started_from_explorer(c.facts));
  }
}

TEST(StartedFromExplorer, NeverOnAPosixHost) {
  EXPECT_FALSE(started_from_explorer(system_console()->facts()));
}

}  // namespace
}  // namespace ridedov::platform
