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
  bool open = false;   ///< --open: write a file and open it in the web browser
  MapFormat format = MapFormat::kHtml;
  bool has_number = false;     ///< N given: otherwise the newest save
  std::string number;          ///< N as typed, accepted by the same checks as ridedov's
  bool has_compare = false;    ///< --compare M: what changed since save M
  std::string compare_number;  ///< M as typed, checked as N is
  bool watch = false;          ///< --watch: write again whenever the save changes
  double interval = 1.0;       ///< --interval: seconds between two looks while watching
};

/// Reads the command line (the arguments after the program name). False on a usage error,
/// with *fault set to what is wrong, e.g. "unknown option '-x'".
bool parse_map_options(const std::vector<std::string>& args, MapOptions* options,
                       std::string* fault);

/// The --help text.
std::string map_usage();

/// The name of the file --open writes without -o, in platform::private_temporary_folder():
/// named after the save and the format ("RXSAVE3.html").
std::string open_file_name(const std::string& number, MapFormat format);

/// The arguments that a run started by a double-click, with none of its own, takes: --open on
/// the game in `folder`, the one the program stands in.
std::vector<std::string> double_click_arguments(const std::string& folder);

/// Runs ridedov-map on the system's host; returns the exit status (exit_codes.h). Reports go
/// to err as one line each; the line naming the file --open opened goes to out.
int run_map(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);

}  // namespace ridedov::driver

#endif  // RIDEDOV_DRIVER_MAP_RUN_H_
