// POSIX systems have no console window made for one program: a program there is always run
// from a shell or by another program, and never waits for a key.
#include "platform/console.h"
#include "platform/desktop.h"

namespace ridedov::platform {

namespace {

class NoConsole final : public Console {
 public:
  ConsoleFacts facts() override { return ConsoleFacts(); }
  std::string program_folder() override { return current_folder(); }
  void wait_for_key() override {}
};

}  // namespace

std::unique_ptr<Console> system_console() { return std::make_unique<NoConsole>(); }

}  // namespace ridedov::platform
