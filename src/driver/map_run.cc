#include "driver/map_run.h"

#include <cerrno>
#include <cstring>
#include <memory>

#include "data/records.h"
#include "data/save_file.h"
#include "driver/arguments.h"
#include "driver/exit_codes.h"
#include "driver/newest_save.h"
#include "driver/save_choice.h"
#include "geo/landmark.h"
#include "map/render.h"
#include "platform/host.h"
#include "report/quest_view.h"
#include "text/terminal_text.h"

#ifndef RIDEDOV_VERSION
#error "RIDEDOV_VERSION names the project's version; the build defines it"
#endif

namespace ridedov::driver {

namespace {

constexpr const char* kProgram = "ridedov-map";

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

// Makes the chosen view, handing it to `drain` a piece at a time; *text is the rest.
void render(const report::SaveOverview& overview, MapFormat format, std::string* text,
            const map::Drain& drain) {
  switch (format) {
    case MapFormat::kHtml:
      map::render_html(overview, text, drain);
      break;
    case MapFormat::kSvg:
      map::render_svg(overview, text, drain);
      break;
    case MapFormat::kJson:
      map::render_json(overview, text, drain);
      break;
  }
}

}  // namespace

bool parse_map_options(const std::vector<std::string>& args, MapOptions* options,
                       std::string* fault) {
  *options = MapOptions();
  bool options_end = false;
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
         "  -o FILE        write to FILE (default: standard output)\n"
         "  --format FMT   html (default), svg or json\n"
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
  const SaveChoice choice =
      options.has_number ? named_save(options.number) : choose_newest_save(*host);
  // The location table alone is 24 KB: keep it off the stack.
  auto save = std::make_unique<data::LoadedSave>();
  std::string message;
  if (!load_chosen_save(*host, choice, save.get(), &message)) {
    // The loader's line, without its line break, which print_line puts back.
    print_line(err, message.substr(0, message.size() - (message.empty() ? 0 : 1)));
    return kExitFailure;
  }
  data::RecordReaders readers(*save);
  geo::NearestLandmarks nearest(save->locations);
  const report::SaveOverview overview = report::overview_of(*save, choice.number, readers, nearest);
  save->close_files();
  // The view goes out in pieces as it is made: to standard output, or into the file that
  // replaces the one -o names once all of it is written.
  std::string text;
  if (options.output.empty() || options.output == "-") {
    bool written = true;
    render(overview, options.format, &text, [&](std::string* piece) {
      if (written) written = write_stream(out, *piece, &error);
      piece->clear();
    });
    if (!written || !write_stream(out, text, &error)) {
      print_line(err, "cannot write to standard output: " + error);
      return kExitFailure;
    }
    return kExitOk;
  }
  const std::unique_ptr<platform::Replacement> file =
      platform::begin_replacement(options.output, &error);
  if (file == nullptr) {
    print_line(err, "cannot write '" + options.output + "': " + error);
    return kExitFailure;
  }
  render(overview, options.format, &text, [&file](std::string* piece) {
    file->write(piece->data(), piece->size());
    piece->clear();
  });
  if (!file->write(text.data(), text.size()) || !file->commit()) {
    print_line(err, "cannot write '" + options.output + "': " + file->error());
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace ridedov::driver
