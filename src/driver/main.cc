// ridedov: lists the open quests of a saved game. Run it from the game's directory.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "driver/run.h"
#include "platform/host.h"
#include "platform/text_output.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  ridedov::platform::report_output_errors();
  const std::unique_ptr<ridedov::platform::Host> host = ridedov::platform::make_system_host();
  ridedov::platform::TextOutput out = ridedov::platform::open_standard_output(stdout);
  return ridedov::driver::run(args, *host, out, stderr);
}
