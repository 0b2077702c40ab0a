#include "platform/desktop.h"

#include <gtest/gtest.h>

namespace ridedov::platform {
namespace {

// BROWSER read as Python's webbrowser reads it, then xdg-open; the path always one argument.
TEST(BrowserCommands, BrowserVariableAsPythonReadsIt) {
  const std::string path = "/tmp/a b;$(x)'.html";
  const BrowserCommand xdg = {"xdg-open", path};
  struct Case {
    const char* browser;
    std::vector<BrowserCommand> commands;
  };
  const Case kCases[] = {
      {nullptr, {xdg}},
      {"", {xdg}},
      {"firefox", {{"firefox", path}, xdg}},
      // Without %s the whole entry names the program, blanks and all.
      {"/opt/my browser/run", {{"/opt/my browser/run", path}, xdg}},
      {"lynx:w3m", {{"lynx", path}, {"w3m", path}, xdg}},
      {"::lynx:", {{"lynx", path}, xdg}},
      {"chromium --new-window %s", {{"chromium", "--new-window", path}, xdg}},
      {"'/opt/my browser/run' \"--title=%s\" %s &",
       {{"/opt/my browser/run", "--title=" + path, path}, xdg}},
      {"open -a %s%s", {{"open", "-a", path + path}, xdg}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.browser == nullptr ? "(unset)" : c.browser);
    EXPECT_EQ(c.commands, browser_commands(c.browser, path));
  }
}

TEST(PathIn, JoinsWithOneSeparator) {
  const std::string sep(1, kPathSeparator);
  EXPECT_EQ("/tmp" + sep + "SAVES", path_in("/tmp", "SAVES"));
  EXPECT_EQ("/tmp/SAVES", path_in("/tmp/", "SAVES"));
  EXPECT_EQ("/SAVES", path_in("/", "SAVES"));
  EXPECT_EQ("SAVES", path_in("", "SAVES"));
}

}  // namespace
}  // namespace ridedov::platform
