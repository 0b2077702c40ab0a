/*
 * Turns the words of a command line into a MapOptions, or stops at the first fault with a text
 * that says what is wrong. parse_map_options takes the words in order: plain ones go to
 * take_number, flags set a field, and an option with a value passes through value_option,
 * option_value and take_value. Only when all words are read are the combinations checked, so the
 * order of options does not matter to those checks. Whether --interval and --format were given is
 * remembered apart from the options, since a value equal to the default would not show it.
 */
#include "driver/map_options.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "driver/arguments.h"

namespace ridedov::driver {

namespace {

// The match is exact, so "HTML" is refused. *format keeps its value when the name is unknown.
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
  // Unlike in take_number, "?" is a fault here, not a request for the usage text.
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
  // Kept as typed, not as a number: "7" and "07" both pass the check but name different files,
  // RXSAVE7.SAV and RXSAVE07.SAV.
  options->compare_number = word;
  return true;
}

// Seconds between two looks of --watch: a decimal number from 0.2 to 60.
bool take_interval(const std::string& word, MapOptions* options, std::string* fault) {
  char* end = nullptr;
  const double seconds = std::strtod(word.c_str(), &end);
  // strtod stops at the first character it cannot use, so an end short of the word's end refuses
  // "5s". An empty word needs its own test, because there the end and the start are the same. NaN
  // needs isfinite, because it compares false with both bounds.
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
  // A second number is refused even when it equals the first.
  if (options->has_number) {
    *fault = "more than one save number ('" + options->number + "' and '" + word + "')";
    return false;
  }
  switch (check_first_argument(word)) {
    case ArgumentCheck::kUsageAsked:
      // Reading goes on after this, so a bad word later in the line is still a fault.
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

// The options that take a value: a long one as "--name VALUE" or "--name=VALUE", a short one
// as "-n VALUE" or "-nVALUE"; with the words for one given no value.
struct ValueOption {
  // take_value switches on the key, and `missing` is the whole fault text when no value is found.
  // A new option needs a key, a row in kValueOptions and a case in take_value.
  enum Key { kFormat, kCompare, kInterval, kDirectory, kOutput, kFrom } key;
  const char* name;
  const char* missing;
};
constexpr ValueOption kValueOptions[] = {
    {ValueOption::kFormat, "--format", "option --format needs html, svg or json"},
    {ValueOption::kCompare, "--compare", "option --compare needs a save number"},
    {ValueOption::kInterval, "--interval", "option --interval needs a number of seconds"},
    {ValueOption::kDirectory, "-C", "option -C needs a directory"},
    {ValueOption::kOutput, "-o", "option -o needs a file name"},
    {ValueOption::kFrom, "--from", "option --from needs a place's name or slot number"},
};

// Two characters are the dash and one letter, so a long option's name must have more than two.
bool is_short(const ValueOption& option) { return std::strlen(option.name) == 2; }

// The option that takes a value which `word` gives, or null.
const ValueOption* value_option(const std::string& word) {
  for (const ValueOption& option : kValueOptions) {
    const std::size_t length = std::strlen(option.name);
    // compare takes at most `length` characters of the word, so a shortened "--form" does not
    // match "--format".
    if (word.compare(0, length, option.name) != 0) continue;
    // A short name matches whatever follows it, as in "-omap.svg". A long one must end there or go
    // on with "=", so "--formats" is not taken for --format. The word is longer than the name when
    // word[length] is read.
    if (is_short(option) || word.size() == length || word[length] == '=') return &option;
  }
  return nullptr;
}

// The value of the option args[*i] gives: in the same word, else the next one, which *i then
// names. False when there is none; a short option's value is never empty.
bool option_value(const std::vector<std::string>& args, std::size_t* i, const ValueOption& option,
                  std::string* value) {
  const std::string& word = args[*i];
  const std::size_t length = std::strlen(option.name);
  // "--format=svg" has a name of 8 characters and its value starts at 9, past the "="; "-omap.svg"
  // has a name of 2 and its value starts at 2. A short option has no "=" form: "-o=x" gives "=x".
  // The next word is taken whatever it looks like, so "-o --open" names a file "--open".
  if (word.size() > length) {
    *value = word.substr(is_short(option) ? length : length + 1);
  } else if (*i + 1 < args.size()) {
    *value = args[++*i];
  } else {
    return false;
  }
  // An empty value of a long option, as in "--format=", passes here and is left to take_value to
  // refuse.
  return !is_short(option) || !value->empty();
}

// Takes an option's value into *options; false with *fault set when it is refused.
bool take_value(const ValueOption& option, const std::string& value, MapOptions* options,
                std::string* fault) {
  // An option given twice is not a fault; the later value replaces the earlier one.
  switch (option.key) {
    case ValueOption::kFormat:
      if (parse_format(value, &options->format)) return true;
      *fault = "unknown format '" + value + "' (html, svg or json)";
      return false;
    case ValueOption::kCompare:
      return take_compare_number(value, options, fault);
    case ValueOption::kInterval:
      return take_interval(value, options, fault);
    case ValueOption::kDirectory:
      options->directory = value;
      options->has_directory = true;
      return true;
    case ValueOption::kOutput:
      options->output = value;
      return true;
    case ValueOption::kFrom:
      // "--from=" gets this far with an empty value, so it is told here in the same words as a
      // missing one.
      if (value.empty()) {
        *fault = option.missing;
        return false;
      }
      options->has_from = true;
      options->from = value;
      return true;
  }
  return true;
}

// The checks of --from and --route against the rest, once all are read.
bool route_goes_together(const MapOptions& options, bool format_given, std::string* fault) {
  if (options.route && !options.has_from) {
    *fault = "--route needs --from PLACE, where the route starts";
    return false;
  }
  // format_given is used because options.format cannot tell "--format html" from the default. Any
  // -o counts, even "-o -".
  if (options.route && (!options.output.empty() || options.open || format_given ||
                        options.has_compare || options.watch)) {
    *fault =
        "--route prints the route on standard output; it takes no -o, --open, --format, "
        "--compare or --watch";
    return false;
  }
  // With --route this pair was refused above, so this concerns --from without it.
  if (options.has_from && options.watch) {
    *fault = "--watch takes no --from";
    return false;
  }
  return true;
}

// The checks of options that do not go together, once all are read.
bool options_go_together(const MapOptions& options, bool interval_given, std::string* fault) {
  // This check stands before the return for help and version, so "--open -o -" is refused even
  // along with --help.
  if (options.open && options.output == "-") {
    *fault = "--open needs a file, not standard output (-o -)";
    return false;
  }
  if (options.help || options.version) return true;
  // --open is enough without -o, since the page then goes to a file in the temporary folder.
  // --open with "-o -" has been refused already.
  if (options.watch && (options.output.empty() || options.output == "-") && !options.open) {
    *fault = "--watch needs -o FILE, the file it writes again";
    return false;
  }
  if (options.watch && options.has_compare) {
    *fault = "--watch compares each save with the one before; it takes no --compare";
    return false;
  }
  if (interval_given && !options.watch) {
    *fault = "--interval goes with --watch";
    return false;
  }
  return true;
}

}  // namespace

bool parse_map_options(const std::vector<std::string>& args, MapOptions* options,
                       std::string* fault) {
  *options = MapOptions();
  // Set by "--"; from then on each word, even "--help", is taken as a save number.
  bool options_end = false;
  bool interval_given = false;
  bool format_given = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    const ValueOption* takes_value = nullptr;
    // A lone "-" and an empty word also go to take_number, which refuses them. "-3" is an unknown
    // option here, but after "--" it is a save number out of range.
    if (options_end || word.size() < 2 || word[0] != '-') {
      if (!take_number(word, options, fault)) return false;
    } else if (word == "--") {
      options_end = true;
    } else if (word == "--help" || word == "-h") {
      options->help = true;
    } else if (word == "--version") {
      options->version = true;
    } else if (word == "--open") {
      options->open = true;
    } else if (word == "--watch") {
      options->watch = true;
    } else if (word == "--route") {
      options->route = true;
    } else if ((takes_value = value_option(word)) != nullptr) {
      std::string value;
      // option_value may move i on to the next word, and the loop's own step then goes past the
      // value.
      if (!option_value(args, &i, *takes_value, &value)) {
        *fault = takes_value->missing;
        return false;
      }
      if (!take_value(*takes_value, value, options, fault)) return false;
      interval_given = interval_given || takes_value->key == ValueOption::kInterval;
      format_given = format_given || takes_value->key == ValueOption::kFormat;
    } else {
      *fault = "unknown option '" + word + "'";
      return false;
    }
  }
  // The && keeps the first fault found. On any failure *options holds what was read up to then, so
  // use it only after true.
  return options_go_together(*options, interval_given, fault) &&
         (options->help || options->version || route_goes_together(*options, format_given, fault));
}

std::string map_usage() {
  // The ranges and format names below are written out by hand; change them together with
  // take_interval and parse_format.
  return std::string("Usage: ") + kMapProgram +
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
         "  --from PLACE   plan a route from PLACE (a place's name, in any case and with\n"
         "                 or without accents, or its slot number) through the open\n"
         "                 quests but the overdue: the map draws it, the JSON holds it\n"
         "  --route        with --from: print the route as text, one stop a line\n"
         "  -h, --help     show this text and exit\n"
         "  --version      show the version and exit\n"
         "\n"
         "Exit status: 0 done, 1 a file could not be read or written, 2 a usage error.\n";
}

}  // namespace ridedov::driver
