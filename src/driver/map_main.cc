// ridedov-map: draws the open quests of a saved game as a map, a page or data.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "driver/map_run.h"
#include "platform/console.h"
#include "platform/host.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  ridedov::platform::report_output_errors();
  ridedov::platform::write_bytes_unchanged(stdout);
  // Started from Explorer, the console window closes with the program: it waits for a key, and
  // with no arguments opens the map of the game it stands in.
  const std::unique_ptr<ridedov::platform::Console> console = ridedov::platform::system_console();
  const bool from_explorer = ridedov::platform::started_from_explorer(console->facts());
  if (from_explorer && args.empty()) {
    const std::string folder = console->program_folder();
    const std::string line =
        "Drawing the map of the newest save in " + folder + ", for the web browser.\n";
    std::fputs(line.c_str(), stdout);
    args = ridedov::driver::double_click_arguments(folder);
  }
  const int status = ridedov::driver::run_map(args, stdout, stderr);
  if (from_explorer) {
    std::fflush(stdout);
    console->wait_for_key();
  }
  return status;
}
