// ridedov-map's command line: the options it takes, read into one value, and its usage text.
#ifndef RIDEDOV_DRIVER_MAP_OPTIONS_H_
#define RIDEDOV_DRIVER_MAP_OPTIONS_H_

#include <string>
#include <vector>

namespace ridedov::driver {

/// The program's name, as its usage text and its messages give it.
inline constexpr char kMapProgram[] = "ridedov-map";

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
  bool has_from = false;       ///< --from PLACE: a route from PLACE through the open quests
  std::string from;            ///< PLACE as typed: a place's name or its slot number
  bool route = false;          ///< --route: the route as text, instead of a view
};

/// Reads the command line (the arguments after the program name). False on a usage error,
/// with *fault set to what is wrong, e.g. "unknown option '-x'". "?" as N, like -h, asks for
/// the usage text; with help or version asked for, options that do not go together pass.
bool parse_map_options(const std::vector<std::string>& args, MapOptions* options,
                       std::string* fault);

/// The --help text.
std::string map_usage();

}  // namespace ridedov::driver

#endif  // RIDEDOV_DRIVER_MAP_OPTIONS_H_
