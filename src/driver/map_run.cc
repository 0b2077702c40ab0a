#include "driver/map_run.h"

#include <memory>

#include "driver/exit_codes.h"
#include "driver/load_overview.h"
#include "driver/map_options.h"
#include "driver/map_watch.h"
#include "driver/route_output.h"
#include "driver/save_choice.h"
#include "driver/view_output.h"
#include "platform/desktop.h"
#include "platform/host.h"
#include "report/quest_changes.h"
#include "report/quest_view.h"
#include "report/trip.h"

#ifndef RIDEDOV_VERSION
#error "RIDEDOV_VERSION names the project's version; the build defines it"
#endif

namespace ridedov::driver {

namespace {

// The game folder as messages name it: as given, with the system's separators (Windows takes
// "/" too) and none at its end.
std::string shown_folder(const std::string& directory) {
  std::string folder = directory;
  for (char& c : folder) {
    if (c == '/') c = platform::kPathSeparator;
  }
  const auto separator = [](char c) { return c == '/' || c == platform::kPathSeparator; };
  while (folder.size() > 1 && separator(folder.back()) &&
         !(folder.size() == 3 && folder[1] == ':' && platform::kPathSeparator == '\\')) {
    folder.pop_back();
  }
  return folder;
}

// --help or --version on standard output.
int print_help_or_version(const MapOptions& options, std::FILE* out, std::FILE* err) {
  const std::string text =
      options.help ? map_usage() : std::string(kMapProgram) + " " + RIDEDOV_VERSION + "\n";
  std::string error;
  if (!write_stream(out, text, &error)) {
    print_message(err, "cannot write to standard output: " + error);
    return kExitFailure;
  }
  return kExitOk;
}

// The view of one save, or of what changed since another, written once.
int write_map(MapOptions& options, platform::Host& host, const std::string& folder, std::FILE* out,
              std::FILE* err) {
  const SaveChoice choice = choose_save(host, options.number);
  // The location table alone is 24 KB: keep the overview and its save off the stack.
  auto overview = std::make_unique<report::SaveOverview>();
  std::string message;
  if (!load_overview(host, choice, LoadWords::in_folder(folder, !options.has_number),
                     overview.get(), &message)) {
    print_load_failure(err, message);
    return kExitFailure;
  }
  if (options.has_compare) {
    auto earlier = std::make_unique<report::SaveOverview>();
    if (!load_overview(host, named_save(options.compare_number),
                       LoadWords::in_folder(folder, false), earlier.get(), &message)) {
      print_load_failure(err, message);
      return kExitFailure;
    }
    report::compare_saves(std::move(*earlier), overview.get());
  }
  if (options.has_from) {
    int from = 0;
    if (!find_from_place(*overview, options.from, &from, err)) return kExitUsage;
    const report::Route route = report::plan_trip(*overview, {from, {}, false});
    if (options.route) return print_route(*overview, route, out, err);
    overview->route = std::make_shared<const report::Route>(route);
  }
  // A page on a terminal is kilobytes of markup nobody can read; -o - asks for it all the same.
  // Told after the game is read, so that a wrong game folder is told first.
  if (options.output.empty() && !options.open && platform::is_terminal(out)) {
    print_message(err, "standard output is a terminal: use -o FILE to write the map to a file, " +
                           std::string("or --open to see it in the web browser"));
    return kExitUsage;
  }
  if (!place_for_open(choice.number, &options, err)) return kExitFailure;
  std::string error;
  if (options.output.empty() || options.output == "-") {
    if (write_view(*overview, options.format, out, &error)) return kExitOk;
    print_message(err, "cannot write to standard output: " + error);
    return kExitFailure;
  }
  if (!write_view_file(*overview, options.format, options.output, false, &error)) {
    print_message(err, "cannot write '" + options.output + "': " + error);
    return kExitFailure;
  }
  return options.open ? open_written_file(options.output, out, err) : kExitOk;
}

}  // namespace

std::vector<std::string> double_click_arguments(const std::string& folder) {
  return {"-C", folder, "--open"};
}

int run_map(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
  MapOptions options;
  std::string fault;
  if (!parse_map_options(args, &options, &fault)) {
    print_message(err, fault + " (see " + kMapProgram + " --help)");
    return kExitUsage;
  }
  if (options.help || options.version) return print_help_or_version(options, out, err);

  std::string error;
  const std::unique_ptr<platform::Host> host =
      options.has_directory ? platform::make_system_host_at(options.directory, &error)
                            : platform::make_system_host();
  if (host == nullptr) {
    print_message(err, "cannot use the game directory '" + options.directory + "': " + error);
    return kExitFailure;
  }
  const std::string folder =
      options.has_directory ? shown_folder(options.directory) : platform::current_folder();
  if (!options.watch) return write_map(options, *host, folder, out, err);
  if (!place_for_open(options.number, &options, err)) return kExitFailure;
  return watch_map(options, *host, folder, out, err);
}

}  // namespace ridedov::driver
