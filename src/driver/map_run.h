// One run of ridedov-map: its command line, the choice of save, loading, then the chosen view
// written whole to standard output or to a file, or followed with --watch.
#ifndef RIDEDOV_DRIVER_MAP_RUN_H_
#define RIDEDOV_DRIVER_MAP_RUN_H_

#include <cstdio>
#include <string>
#include <vector>

namespace ridedov::driver {

/// The arguments that a run started by a double-click, with none of its own, takes: --open on
/// the game in `folder`, the one the program stands in.
std::vector<std::string> double_click_arguments(const std::string& folder);

/// Runs ridedov-map on the system's host; returns the exit status (exit_codes.h). Reports go
/// to err as one line each; the line naming the file --open opened goes to out.
int run_map(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);

}  // namespace ridedov::driver

#endif  // RIDEDOV_DRIVER_MAP_RUN_H_
