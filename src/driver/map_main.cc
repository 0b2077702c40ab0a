// ridedov-map: draws the open quests of a saved game as a map, a page or data.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "driver/map_run.h"
#include "platform/arguments.h"
#include "platform/console.h"
#include "platform/host.h"
#include "platform/text_output.h"

int main(int argc, char** argv) {
  std::vector<std::string> args = ridedov::platform::program_arguments(argc, argv);
  ridedov::platform::report_output_errors();
  ridedov::platform::write_bytes_unchanged(stdout);
  // Started from Explorer, the console window closes with the program: it waits for a key, and
  // with no arguments opens the map of the game it stands in.
  const std::unique_ptr<ridedov::platform::Console> console = ridedov::platform::system_console();
  const bool from_explorer = ridedov::platform::started_from_explorer(console->facts());
  if (from_explorer && args.empty()) {
    const std::string folder = console->program_folder();
    ridedov::platform::write_message_line(
        stdout, "Drawing the map of the newest save in " + folder + ", for the web browser.");
    args = ridedov::driver::double_click_arguments(folder);
  }
  const int status = ridedov::driver::run_map(args, stdout, stderr);
  if (from_explorer) {
    std::fflush(stdout);
    console->wait_for_key();
  }
  return status;
}
