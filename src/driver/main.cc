// ridedov: lists the open quests of a saved game. Run it from the game's directory.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "driver/run.h"
#include "platform/arguments.h"
#include "platform/console.h"
#include "platform/host.h"
#include "platform/text_output.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args = ridedov::platform::program_arguments(argc, argv);
  ridedov::platform::report_output_errors();
  // Started from Explorer, the console window closes with the program: it waits for a key.
  const std::unique_ptr<ridedov::platform::Console> console = ridedov::platform::system_console();
  const bool from_explorer = ridedov::platform::started_from_explorer(console->facts());
  const std::unique_ptr<ridedov::platform::Host> host = ridedov::platform::make_system_host();
  int status = 0;
  {
    ridedov::platform::TextOutput out = ridedov::platform::open_standard_output(stdout);
    status = ridedov::driver::run(args, *host, out, stderr);
  }
  if (from_explorer) {
    std::fflush(stdout);
    console->wait_for_key();
  }
  return status;
}
