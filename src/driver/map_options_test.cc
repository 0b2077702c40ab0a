/*
 * Checks the command-line parser and the usage text, mostly through tables of argument lists. An
 * accepted list is parsed into a MapOptions, which described() flattens to one short string, so a
 * row states the whole expected result. A refused list is matched against the exact message, so
 * rewording a message in the parser means changing its rows here. The last two tests parse twice
 * into one MapOptions to catch values carried over, and look for the listed options in the usage
 * text.
 */
#include "driver/map_options.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace ridedov::driver {
namespace {

// The options a command line set, those left at their defaults unsaid: "N=5 -o x.svg svg".
std::string described(const MapOptions& o) {
  // Pieces come out in this fixed order, whatever order the arguments had, and each starts with a
  // space: "-C game -o out.svg --format svg 3" reads "-C game N=3 -o out.svg svg".
  std::ostringstream text;
  if (o.help) text << " help";
  if (o.version) text << " version";
  if (o.has_directory) text << " -C " << o.directory;
  if (o.has_number) text << " N=" << o.number;
  // The output has no has_ flag, so its text alone tells that -o was given; the directory and the
  // numbers go by their flags.
  if (!o.output.empty()) text << " -o " << o.output;
  if (o.open) text << " open";
  // HTML is the default and stays unsaid, so "--format html" and no --format at all give the same
  // string.
  if (o.format == MapFormat::kSvg) text << " svg";
  if (o.format == MapFormat::kJson) text << " json";
  if (o.has_compare) text << " compare=" << o.compare_number;
  if (o.watch) text << " watch";
  if (o.interval != 1.0) text << " interval=" << o.interval;
  if (o.has_from) text << " from=" << o.from;
  if (o.route) text << " route";
  // Drops the leading space. An empty text is kept apart because substr(1) on it would throw
  // std::out_of_range.
  return text.str().empty() ? "" : text.str().substr(1);
}

TEST(ParseMapOptions, TakesEveryFormOfEachOption) {
  struct Case {
    std::vector<std::string> args;
    const char* want;
  };
  // --watch passes here with -o, with --open or beside --help; alone it is refused in the next
  // test, for want of a file to write.
  const Case kCases[] = {
      {{}, ""},
      {{"5"}, "N=5"},
      {{"07"}, "N=07"},  // as typed: it names RXSAVE07.SAV
      {{"5x"}, "N=5x"},  // accepted as ridedov accepts it
      {{"-C", "game", "-o", "out.svg", "--format", "svg", "3"}, "-C game N=3 -o out.svg svg"},
      {{"-Cgame", "-oout.json", "--format=json"}, "-C game -o out.json json"},
      {{"--format", "html", "-o", "-"}, "-o -"},
      {{"-o", "first", "-o", "second"}, "-o second"},  // the last one counts
      {{"-C", "-o"}, "-C -o"},                         // a value that looks like an option
      {{"--compare", "2", "3"}, "N=3 compare=2"},
      {{"--compare=02"}, "compare=02"},
      {{"--open"}, "open"},
      {{"--open", "-o", "page.html"}, "-o page.html open"},
      {{"--watch", "--open"}, "open watch"},
      {{"--watch", "-o", "x.html", "--interval", "0.2"}, "-o x.html watch interval=0.2"},
      {{"--watch", "-o", "x.html", "--interval=60"}, "-o x.html watch interval=60"},
      {{"--", "5"}, "N=5"},
      {{"--from", "Mühwald", "-o", "x.svg"}, "-o x.svg from=Mühwald"},
      {{"--from=12", "--format", "json"}, "json from=12"},
      {{"--from", "-o"}, "from=-o"},  // a place's name may look like an option
      {{"-C", "game", "--from", "Old Fen", "--route", "3"}, "-C game N=3 from=Old Fen route"},
      {{"--route", "--from", "salt"}, "from=salt route"},
      // The usage text is asked for as ridedov is asked, and then nothing else is checked.
      {{"?"}, "help"},
      {{"?anything"}, "help"},
      {{"-h"}, "help"},
      {{"?", "5"}, "help N=5"},
      {{"--help", "--watch"}, "help watch"},
      {{"--version", "--interval", "2"}, "version interval=2"},
      {{"--help", "--route"}, "help route"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    MapOptions options;
    std::string fault;
    // A refused list ends the whole test, since its options would mean nothing; a wrong
    // description only marks its row, and the loop goes on.
    ASSERT_TRUE(parse_map_options(c.args, &options, &fault)) << fault;
    EXPECT_EQ(c.want, described(options));
  }
}

// Expected for --route beside -o, --open, --format or --compare. "--format html" is refused too,
// though html is the default, so the parser has to notice that --format was typed and not just
// compare its value.
constexpr char kRouteAlone[] =
    "--route prints the route on standard output; it takes no -o, --open, --format, --compare "
    "or --watch";

TEST(ParseMapOptions, RefusesWithTheWordsOfWhatIsWrong) {
  struct Case {
    std::vector<std::string> args;
    const char* fault;
  };
  // "-5" is an unknown option; only after "--" is it read as a save number, and then it falls
  // outside 0 to 99. The twenty-digit number does not fit in 64 bits, yet must get the same range
  // message as 100. "?" asks for help as the first number, but after "5" it counts as a second
  // one. --help does not excuse --open with "-o -".
  const Case kCases[] = {
      {{"-x"}, "unknown option '-x'"},
      {{"--formats", "svg"}, "unknown option '--formats'"},
      {{"--Open"}, "unknown option '--Open'"},
      {{"-5"}, "unknown option '-5'"},
      {{"--format"}, "option --format needs html, svg or json"},
      {{"--format", "pdf"}, "unknown format 'pdf' (html, svg or json)"},
      {{"--format=XML"}, "unknown format 'XML' (html, svg or json)"},
      {{"--format="}, "unknown format '' (html, svg or json)"},
      {{"-C"}, "option -C needs a directory"},
      {{"-C", ""}, "option -C needs a directory"},
      {{"5", "-o"}, "option -o needs a file name"},
      {{"-o", ""}, "option -o needs a file name"},
      {{"100"}, "save number '100' is not between 0 and 99"},
      {{"99999999999999999999"}, "save number '99999999999999999999' is not between 0 and 99"},
      {{"--", "-5"}, "save number '-5' is not between 0 and 99"},
      {{"--", "--help"}, "'--help' is not a save number"},
      {{"-"}, "'-' is not a save number"},
      {{"abc"}, "'abc' is not a save number"},
      {{" 5"}, "' 5' is not a save number"},
      {{""}, "'' is not a save number"},
      {{"5", "6"}, "more than one save number ('5' and '6')"},
      {{"5", "?"}, "more than one save number ('5' and '?')"},
      {{"--compare"}, "option --compare needs a save number"},
      {{"--compare", "?", "-o", "x.json"}, "'?' is not a save number"},
      {{"--compare=100", "-o", "x.json"}, "save number '100' is not between 0 and 99"},
      {{"--compare="}, "'' is not a save number"},
      {{"--open", "-o", "-"}, "--open needs a file, not standard output (-o -)"},
      {{"--help", "--open", "-o", "-"}, "--open needs a file, not standard output (-o -)"},
      {{"--watch"}, "--watch needs -o FILE, the file it writes again"},
      {{"--watch", "-o", "-"}, "--watch needs -o FILE, the file it writes again"},
      {{"--watch", "-o", "x.html", "--compare", "5"},
       "--watch compares each save with the one before; it takes no --compare"},
      {{"--interval"}, "option --interval needs a number of seconds"},
      {{"--interval", "2", "-o", "x.html"}, "--interval goes with --watch"},
      {{"--watch", "-o", "x.html", "--interval=0.1"},
       "--interval takes seconds from 0.2 to 60, not '0.1'"},
      {{"--watch", "-o", "x.html", "--interval", "60.5"},
       "--interval takes seconds from 0.2 to 60, not '60.5'"},
      {{"--watch", "-o", "x.html", "--interval", "2s"},
       "--interval takes seconds from 0.2 to 60, not '2s'"},
      {{"--watch", "-o", "x.html", "--interval=nan"},
       "--interval takes seconds from 0.2 to 60, not 'nan'"},
      {{"--watch", "-o", "x.html", "--interval="},
       "--interval takes seconds from 0.2 to 60, not ''"},
      {{"--from"}, "option --from needs a place's name or slot number"},
      {{"--from="}, "option --from needs a place's name or slot number"},
      {{"--route"}, "--route needs --from PLACE, where the route starts"},
      {{"--route", "-o", "x.html", "--from", "3"}, kRouteAlone},
      {{"--route", "--from", "3", "--open"}, kRouteAlone},
      {{"--route", "--from", "3", "--format", "html"}, kRouteAlone},
      {{"--route", "--from", "3", "--compare", "2"}, kRouteAlone},
      {{"--watch", "-o", "x.html", "--from", "3"}, "--watch takes no --from"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    MapOptions options;
    std::string fault;
    EXPECT_FALSE(parse_map_options(c.args, &options, &fault)) << described(options);
    EXPECT_EQ(c.fault, fault);
  }
}

TEST(ParseMapOptions, StartsEachCommandLineFromTheDefaults) {
  MapOptions options;
  std::string fault;
  ASSERT_TRUE(
      parse_map_options({"--watch", "-o", "x.svg", "--format", "svg", "4"}, &options, &fault));
  // The same MapOptions goes in again with no arguments, so the description is empty only if the
  // parser resets what it is handed.
  ASSERT_TRUE(parse_map_options({}, &options, &fault));
  EXPECT_EQ("", described(options));
}

TEST(MapUsage, NamesEveryOptionTheParserTakes) {
  const std::string usage = map_usage();
  // rfind with position 0 can match only at the very start, so a result of 0 means the text begins
  // with this line.
  EXPECT_EQ(0u, usage.rfind("Usage: ridedov-map [OPTIONS] [N]\n", 0));
  // The list is kept by hand: an option added to the parser is covered only once it is added here.
  // The newline put before each entry and the space at its end tie the match to a whole option at
  // the start of a line.
  for (const char* option : {"  N ", "  -C DIR ", "  -o FILE ", "  --open ", "  --format FMT ",
                             "  --compare M ", "  --watch ", "  --interval S ", "  --from PLACE ",
                             "  --route ", "  -h, --help ", "  --version "}) {
    EXPECT_NE(std::string::npos, usage.find(std::string("\n") + option)) << option;
  }
}

}  // namespace
}  // namespace ridedov::driver
