// Checks of ridedov-map against ridedov on the same game: every report an end-to-end case
// expects is also drawn by ridedov-map, and the two must agree.
#ifndef RIDEDOV_TESTS_CLI_VIEWS_H_
#define RIDEDOV_TESTS_CLI_VIEWS_H_

#include <string>
#include <vector>

#include "support/json_value.h"

namespace ridedov::cli {

/// True when xmllint (libxml2-utils) can be run. When it cannot and RIDEDOV_TEST_ALL=1 asks for
/// every check, the calling test fails, naming the package to install.
bool have_xmllint();

/// Parses text as XML with xmllint (no network); false with *error set to what it reports.
bool xml_well_formed(const std::string& text, std::string* error);

/// Parses ridedov-map's JSON output, failing the test when it is no JSON.
fixture::JsonValue parse_map_json(const std::string& text);

/// ridedov's report (its whole plain output for `args`: the header line, an empty line, the
/// entries) as ridedov-map shows it: every line in UTF-8.
std::string report_in_utf8(const std::string& report);

/// Runs ridedov-map in dir for the save that ridedov's `args` (none, or a save number) name and
/// expects its views to agree with `report`, ridedov's output for those args: the JSON parses
/// and its header line and entries, in order, are the report's, its save date the header's and
/// each urgency its days left's; the page parses as XML (where xmllint is installed) and has a
/// table row per entry, marked overdue where the JSON says so, and a marker per entry on the map.
void expect_views_match_report(const std::string& dir, const std::vector<std::string>& args,
                               const std::string& report);

}  // namespace ridedov::cli

#endif  // RIDEDOV_TESTS_CLI_VIEWS_H_
