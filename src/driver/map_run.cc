#include "driver/map_run.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

#include "data/records.h"
#include "data/save_file.h"
#include "driver/arguments.h"
#include "driver/exit_codes.h"
#include "driver/newest_save.h"
#include "driver/save_choice.h"
#include "driver/save_watch.h"
#include "geo/landmark.h"
#include "map/render.h"
#include "platform/desktop.h"
#include "platform/host.h"
#include "platform/stop.h"
#include "report/quest_changes.h"
#include "report/quest_view.h"
#include "text/terminal_text.h"

#ifndef RIDEDOV_VERSION
#error "RIDEDOV_VERSION names the project's version; the build defines it"
#endif

namespace ridedov::driver {

namespace {

constexpr const char* kProgram = "ridedov-map";
// How often a page written by --watch loads itself again.
constexpr int kReloadSeconds = 3;

bool parse_format(const std::string& name, MapFormat* format) {
  if (name == "html") {
    *format = MapFormat::kHtml;
  } else if (name == "svg") {
    *format = MapFormat::kSvg;
  } else if (name == "json") {
    *format = MapFormat::kJson;
  } else {
    return false;
  }
  return true;
}

// The save --compare names, checked as the save number is.
bool take_compare_number(const std::string& word, MapOptions* options, std::string* fault) {
  switch (check_first_argument(word)) {
    case ArgumentCheck::kOutOfRange:
      *fault = "save number '" + word + "' is not between 0 and 99";
      return false;
    case ArgumentCheck::kUsageAsked:
    case ArgumentCheck::kNotANumber:
      *fault = "'" + word + "' is not a save number";
      return false;
    case ArgumentCheck::kAccepted:
      break;
  }
  options->has_compare = true;
  options->compare_number = word;
  return true;
}

// Seconds between two looks of --watch: a decimal number from 0.2 to 60.
bool take_interval(const std::string& word, MapOptions* options, std::string* fault) {
  char* end = nullptr;
  const double seconds = std::strtod(word.c_str(), &end);
  if (word.empty() || end != word.c_str() + word.size() || !std::isfinite(seconds) ||
      seconds < 0.2 || seconds > 60) {
    *fault = "--interval takes seconds from 0.2 to 60, not '" + word + "'";
    return false;
  }
  options->interval = seconds;
  return true;
}

// The save number, checked as ridedov checks its first argument.
bool take_number(const std::string& word, MapOptions* options, std::string* fault) {
  if (options->has_number) {
    *fault = "more than one save number ('" + options->number + "' and '" + word + "')";
    return false;
  }
  switch (check_first_argument(word)) {
    case ArgumentCheck::kUsageAsked:
      options->help = true;  // ridedov shows its usage for "?"; so does this program
      return true;
    case ArgumentCheck::kOutOfRange:
      *fault = "save number '" + word + "' is not between 0 and 99";
      return false;
    case ArgumentCheck::kNotANumber:
      *fault = "'" + word + "' is not a save number";
      return false;
    case ArgumentCheck::kAccepted:
      break;
  }
  options->has_number = true;
  options->number = word;
  return true;
}

// One line on standard error. The words in it may come from the command line or a file's name:
// shown as every message's outside bytes are, so no control reaches a terminal raw.
void print_line(std::FILE* err, const std::string& line) {
  std::string text = std::string(kProgram) + ": ";
  text::append_message_text(line, &text);
  text += '\n';
  std::fputs(text.c_str(), err);
  // A stream to a file may be buffered (Windows' is): a watch's line must show while it runs.
  std::fflush(err);
}

// One line on standard output, its outside words shown as print_line shows them.
void print_text(std::FILE* out, const std::string& line) {
  std::string text;
  text::append_message_text(line, &text);
  text += '\n';
  std::fputs(text.c_str(), out);
  std::fflush(out);
}

// Writes the whole text to a stream; false with *error set when the write or the flush fails.
bool write_stream(std::FILE* out, const std::string& text, std::string* error) {
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  const bool flushed = std::fflush(out) == 0;
  if (written && flushed && std::ferror(out) == 0) return true;
  *error = std::strerror(errno != 0 ? errno : EIO);
  return false;
}

// Makes the chosen view, handing it to `drain` a piece at a time; *text is the rest. A page
// that `reloads` asks the browser to load it again now and then, to follow a watch.
void render(const report::SaveOverview& overview, MapFormat format, bool reloads, std::string* text,
            const map::Drain& drain) {
  switch (format) {
    case MapFormat::kHtml:
      map::render_html(overview, text, drain, reloads ? kReloadSeconds : 0);
      break;
    case MapFormat::kSvg:
      map::render_svg(overview, text, drain);
      break;
    case MapFormat::kJson:
      map::render_json(overview, text, drain);
      break;
  }
}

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

const char* extension_of(MapFormat format) {
  switch (format) {
    case MapFormat::kSvg:
      return ".svg";
    case MapFormat::kJson:
      return ".json";
    case MapFormat::kHtml:
      break;
  }
  return ".html";
}

// Opens the written file in the web browser and says which file that was.
int open_written_file(const std::string& output, std::FILE* out, std::FILE* err) {
  const std::string path = platform::absolute_path(output);
  std::string error;
  if (!platform::open_in_browser(path, &error)) {
    print_line(err, "cannot open '" + path + "': " + error);
    return kExitFailure;
  }
  if (!write_stream(out, "Opened " + path + " in the web browser.\n", &error)) {
    print_line(err, "cannot write to standard output: " + error);
    return kExitFailure;
  }
  return kExitOk;
}

// Loads the chosen save and makes its overview; false with *message set to the line to print.
bool load_overview(platform::Host& host, const SaveChoice& choice, bool searched,
                   const std::string& folder, report::SaveOverview* overview,
                   std::string* message) {
  auto save = std::make_unique<data::LoadedSave>();
  std::string line;
  if (!load_save_in_folder(host, choice, searched, folder, save.get(), &line)) {
    // The loader's line, without its line break, which print_line puts back.
    *message = line.substr(0, line.size() - (line.empty() ? 0 : 1));
    return false;
  }
  data::RecordReaders readers(*save);
  geo::NearestLandmarks nearest(save->locations);
  *overview = report::overview_of(*save, choice.number, readers, nearest);
  save->close_files();
  return true;
}

// Writes the view into the file at `output`, which it replaces whole once all is written;
// false with *error set to the reason.
bool write_view_file(const report::SaveOverview& overview, MapFormat format,
                     const std::string& output, bool reloads, std::string* error) {
  const std::unique_ptr<platform::Replacement> file = platform::begin_replacement(output, error);
  if (file == nullptr) return false;
  std::string text;
  render(overview, format, reloads, &text, [&file](std::string* piece) {
    file->write(piece->data(), piece->size());
    piece->clear();
  });
  if (!file->write(text.data(), text.size()) || !file->commit()) {
    *error = file->error();
    return false;
  }
  return true;
}

// --open without -o: the page goes into a folder of the user's own in the temporary folder.
bool place_for_open(const std::string& number, MapOptions* options, std::FILE* err) {
  if (!options->open || !options->output.empty()) return true;
  std::string folder_for_open;
  std::string error;
  if (!platform::private_temporary_folder(&folder_for_open, &error)) {
    print_line(err, "cannot use the folder for the page in " + platform::temporary_folder() + ": " +
                        error);
    return false;
  }
  options->output = platform::path_in(folder_for_open, open_file_name(number, options->format));
  return true;
}

// "14:03:22", the local time of day.
std::string clock_time() {
  const std::time_t now = std::time(nullptr);
  char text[16] = "";
  const std::tm* local = std::localtime(&now);
  if (local == nullptr || std::strftime(text, sizeof text, "%H:%M:%S", local) == 0)
    return "--:--:--";
  return text;
}

std::string count_of(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Follows the game: writes the view, then again whenever the chosen save changes and holds
// still, each time comparing it with the save written before, until a stop is asked for.
int watch_map(const MapOptions& options, platform::Host& host, const std::string& folder,
              std::FILE* out, std::FILE* err) {
  // Ctrl-C and SIGTERM end the watch between two writes, so no write is left half done.
  const platform::StopRequest stop;
  const bool newest = !options.has_number;
  SaveWatch watch;
  std::unique_ptr<report::SaveOverview> written;  // the save written last, to compare the next
  bool opened = false;
  GameLook look = look_at_game(host, newest, options.number);
  watch.due(look);
  for (bool first = true;; first = false) {
    if (first || watch.due(look)) {
      auto overview = std::make_unique<report::SaveOverview>();
      std::string message;
      if (!load_overview(host, look.choice, newest, folder, overview.get(), &message)) {
        print_line(err, message);
        watch.read(look);
      } else if (look_at_game(host, newest, options.number) == look) {
        // Read whole before anything changed: a save the game was writing is read again once
        // it holds still.
        if (written != nullptr) report::compare_saves(*written, overview.get());
        std::string error;
        if (!write_view_file(*overview, options.format, options.output, true, &error)) {
          print_line(err, "cannot write '" + options.output + "': " + error);
        } else {
          std::string line = clock_time() + " " + overview->header.file_name() + ": " +
                             count_of(overview->quests.size(), "quest", "quests");
          if (overview->comparison != nullptr) {
            const report::QuestChanges& c = overview->comparison->changes;
            line += " (" + count_of(c.added.size(), "new", "new") + ", " +
                    count_of(c.gone.size(), "gone", "gone");
            if (!c.changed.empty()) line += ", " + count_of(c.changed.size(), "changed", "changed");
            line += ")";
          }
          print_text(out, line + " -> " + options.output);
          if (options.open && !opened) {
            opened = true;
            open_written_file(options.output, out, err);
          }
          overview->comparison.reset();
          written = std::move(overview);
        }
        watch.read(look);
      }
    }
    if (!stop.wait(options.interval)) break;
    look = look_at_game(host, newest, options.number);
  }
  return kExitOk;
}

}  // namespace

std::string open_file_name(const std::string& number, MapFormat format) {
  return "RXSAVE" + number + extension_of(format);
}

std::vector<std::string> double_click_arguments(const std::string& folder) {
  return {"-C", folder, "--open"};
}

bool parse_map_options(const std::vector<std::string>& args, MapOptions* options,
                       std::string* fault) {
  *options = MapOptions();
  bool options_end = false;
  bool interval_given = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (options_end || word.size() < 2 || word[0] != '-') {
      if (!take_number(word, options, fault)) return false;
      continue;
    }
    if (word == "--") {
      options_end = true;
    } else if (word == "--help" || word == "-h") {
      options->help = true;
    } else if (word == "--version") {
      options->version = true;
    } else if (word == "--open") {
      options->open = true;
    } else if (word == "--watch") {
      options->watch = true;
    } else if (word == "--compare" || word.rfind("--compare=", 0) == 0 || word == "--interval" ||
               word.rfind("--interval=", 0) == 0) {
      const bool compare = word.rfind("--compare", 0) == 0;
      const char* name = compare ? "--compare" : "--interval";
      std::string value;
      if (word.size() == std::strlen(name)) {
        if (i + 1 == args.size()) {
          *fault = std::string("option ") + name +
                   (compare ? " needs a save number" : " needs a number of seconds");
          return false;
        }
        value = args[++i];
      } else {
        value = word.substr(std::strlen(name) + 1);
      }
      if (compare ? !take_compare_number(value, options, fault)
                  : !take_interval(value, options, fault)) {
        return false;
      }
      interval_given = interval_given || !compare;
    } else if (word == "--format" || word.rfind("--format=", 0) == 0) {
      std::string name;
      if (word == "--format") {
        if (i + 1 == args.size()) {
          *fault = "option --format needs html, svg or json";
          return false;
        }
        name = args[++i];
      } else {
        name = word.substr(std::strlen("--format="));
      }
      if (!parse_format(name, &options->format)) {
        *fault = "unknown format '" + name + "' (html, svg or json)";
        return false;
      }
    } else if (word[1] == 'C' || word[1] == 'o') {
      // -C DIR, -CDIR, -o FILE, -oFILE
      std::string value;
      if (word.size() > 2) {
        value = word.substr(2);
      } else if (i + 1 < args.size()) {
        value = args[++i];
      } else {
        *fault = word[1] == 'C' ? "option -C needs a directory" : "option -o needs a file name";
        return false;
      }
      if (value.empty()) {
        *fault = word[1] == 'C' ? "option -C needs a directory" : "option -o needs a file name";
        return false;
      }
      if (word[1] == 'C') {
        options->directory = value;
        options->has_directory = true;
      } else {
        options->output = value;
      }
    } else {
      *fault = "unknown option '" + word + "'";
      return false;
    }
  }
  if (options->open && options->output == "-") {
    *fault = "--open needs a file, not standard output (-o -)";
    return false;
  }
  if (options->help || options->version) return true;
  if (options->watch && (options->output.empty() || options->output == "-") && !options->open) {
    *fault = "--watch needs -o FILE, the file it writes again";
    return false;
  }
  if (options->watch && options->has_compare) {
    *fault = "--watch compares each save with the one before; it takes no --compare";
    return false;
  }
  if (interval_given && !options->watch) {
    *fault = "--interval goes with --watch";
    return false;
  }
  return true;
}

std::string map_usage() {
  return std::string("Usage: ") + kProgram +
         " [OPTIONS] [N]\n"
         "Draws the open quests of a saved game as a map (SVG), a page with the map and a table\n"
         "of the quests by deadline (HTML), or as data (JSON).\n"
         "\n"
         "  N              the save number, 0 to 99, as ridedov takes it: N names\n"
         "                 SAVES/RXSAVE<N>.SAV; without N the most recently written save\n"
         "  -C DIR         the game directory (default: the current directory)\n"
         "  -o FILE        write to FILE (default: standard output, unless a terminal)\n"
         "  --open         open the page in the web browser, written to FILE or else to a\n"
         "                 file in the temporary folder\n"
         "  --format FMT   html (default), svg or json\n"
         "  --compare M    mark what changed since save M: new quests, gone ones\n"
         "  --watch        write FILE again whenever the save changes, until Ctrl-C\n"
         "  --interval S   seconds between two looks at the folder while watching\n"
         "                 (0.2 to 60, default 1)\n"
         "  -h, --help     show this text and exit\n"
         "  --version      show the version and exit\n"
         "\n"
         "Exit status: 0 done, 1 a file could not be read or written, 2 a usage error.\n";
}

int run_map(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
  MapOptions options;
  std::string fault;
  if (!parse_map_options(args, &options, &fault)) {
    print_line(err, fault + " (see " + kProgram + " --help)");
    return kExitUsage;
  }
  std::string error;
  if (options.help || options.version) {
    const std::string text =
        options.help ? map_usage() : std::string(kProgram) + " " + RIDEDOV_VERSION + "\n";
    if (!write_stream(out, text, &error)) {
      print_line(err, "cannot write to standard output: " + error);
      return kExitFailure;
    }
    return kExitOk;
  }

  const std::unique_ptr<platform::Host> host =
      options.has_directory ? platform::make_system_host_at(options.directory, &error)
                            : platform::make_system_host();
  if (host == nullptr) {
    print_line(err, "cannot use the game directory '" + options.directory + "': " + error);
    return kExitFailure;
  }
  const std::string folder =
      options.has_directory ? shown_folder(options.directory) : platform::current_folder();
  if (options.watch) {
    if (!place_for_open(options.number, &options, err)) return kExitFailure;
    return watch_map(options, *host, folder, out, err);
  }
  const SaveChoice choice =
      options.has_number ? named_save(options.number) : choose_newest_save(*host);
  // The location table alone is 24 KB: keep the overview and its save off the stack.
  auto overview = std::make_unique<report::SaveOverview>();
  std::string message;
  if (!load_overview(*host, choice, !options.has_number, folder, overview.get(), &message)) {
    print_line(err, message);
    return kExitFailure;
  }
  if (options.has_compare) {
    auto earlier = std::make_unique<report::SaveOverview>();
    if (!load_overview(*host, named_save(options.compare_number), false, folder, earlier.get(),
                       &message)) {
      print_line(err, message);
      return kExitFailure;
    }
    report::compare_saves(std::move(*earlier), overview.get());
  }
  const report::SaveOverview& shown = *overview;
  // A page on a terminal is kilobytes of markup nobody can read; -o - asks for it all the same.
  // Told after the game is read, so that a wrong game folder is told first.
  if (options.output.empty() && !options.open && platform::is_terminal(out)) {
    print_line(err, "standard output is a terminal: use -o FILE to write the map to a file, " +
                        std::string("or --open to see it in the web browser"));
    return kExitUsage;
  }
  if (!place_for_open(choice.number, &options, err)) return kExitFailure;
  // The view goes out in pieces as it is made: to standard output, or into the file that
  // replaces the one -o names once all of it is written.
  std::string text;
  if (options.output.empty() || options.output == "-") {
    bool written = true;
    render(shown, options.format, false, &text, [&](std::string* piece) {
      if (written) written = write_stream(out, *piece, &error);
      piece->clear();
    });
    if (!written || !write_stream(out, text, &error)) {
      print_line(err, "cannot write to standard output: " + error);
      return kExitFailure;
    }
    return kExitOk;
  }
  if (!write_view_file(shown, options.format, options.output, false, &error)) {
    print_line(err, "cannot write '" + options.output + "': " + error);
    return kExitFailure;
  }
  return options.open ? open_written_file(options.output, out, err) : kExitOk;
}

}  // namespace ridedov::driver
