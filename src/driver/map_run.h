// One run of ridedov-map: its command line, the choice of save, loading, then the chosen view
// written whole to standard output or to a file.
#ifndef RIDEDOV_DRIVER_MAP_RUN_H_
#define RIDEDOV_DRIVER_MAP_RUN_H_

#include <cstdio>
#include <string>
#include <vector>

namespace ridedov::driver {

enum class MapFormat { kHtml, kSvg, kJson };

struct MapOptions {
  bool help = false;
  bool version = false;
  std::string directory;  ///< -C: the game directory; empty for the current one
  bool has_directory = false;
  std::string output;  ///< -o: the file to write; empty (or "-") for standard output
  MapFormat format = MapFormat::kHtml;
  bool has_number = false;  ///< N given: otherwise the newest save
  std::string number;       ///< N as typed, accepted by the same checks as ridedov's
};

/// Reads the command line (the arguments after the program name). False on a usage error,
/// with *fault set to what is wrong, e.g. "unknown option '-x'".
bool parse_map_options(const std::vector<std::string>& args, MapOptions* options,
                       std::string* fault);

/// The --help text.
std::string map_usage();

/// Runs ridedov-map on the system's host; returns the exit status (exit_codes.h). Reports go
/// to err as one line each.
int run_map(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);

}  // namespace ridedov::driver

#endif  // RIDEDOV_DRIVER_MAP_RUN_H_
