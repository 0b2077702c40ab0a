// ridedov-map: draws the open quests of a saved game as a map, a page or data.
#include <cstdio>
#include <string>
#include <vector>

#include "driver/map_run.h"
#include "platform/host.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  ridedov::platform::report_output_errors();
  ridedov::platform::write_bytes_unchanged(stdout);
  return ridedov::driver::run_map(args, stdout, stderr);
}
