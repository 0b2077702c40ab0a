/*
 * Cross-checks ridedov-map against a report that ridedov gave for the same save. The main check
 * runs the map program twice, first for JSON and then for an HTML page. From the JSON it rebuilds
 * the report's text and tallies the quests, the overdue ones and those on the map; the page's
 * markup must then show the same tallies. Nothing is compared until the JSON has parsed.
 */
#include "views.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "harness.h"
#include "support/unprivileged.h"
#include "text/cp437.h"

namespace ridedov::cli {

namespace {

// Steps one character past each match, so overlapping matches count too: "aa" is found twice in
// "aaa".
std::size_t count_of(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++n;
  }
  return n;
}

// The urgency a quest's days left give, written out again from the player's side of it.
std::string urgency_from_days(const fixture::JsonValue& quest) {
  // A null days_left has to be caught here, before it is read as a number. The limits below are
  // inclusive: -1 is overdue, 0 and 7 are week, 8 and 30 are month, 31 is later.
  if (quest["no_limit"].boolean || quest["days_left"].is_null()) return "none";
  const double days = quest["days_left"].number;
  return days < 0 ? "overdue" : days <= 7 ? "week" : days <= 30 ? "month" : "later";
}

}  // namespace

bool have_xmllint() {
  // The static runs the shell command once per process, while the failure below is added on every
  // call, so each test that asks for xmllint fails and not just the first.
  static const bool found = std::system("xmllint --version >/dev/null 2>&1") == 0;
  if (!found && fixture::every_case_must_run()) {
    ADD_FAILURE() << "xmllint not found: install libxml2-utils (RIDEDOV_TEST_ALL=1: every check "
                     "must run)";
  }
  return found;
}

bool xml_well_formed(const std::string& text, std::string* error) {
  TempDir dir;
  {
    // The inner scope closes the stream, which flushes the document before xmllint opens it.
    std::ofstream out(dir / "doc.xml", std::ios::binary);
    out << text;
  }
  const std::string command =
      "xmllint --noout --nonet '" + (dir / "doc.xml") + "' 2>'" + (dir / "errors") + "'";
  const int status = std::system(command.c_str());
  std::ifstream in(dir / "errors", std::ios::binary);
  *error = std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Anything xmllint prints to standard error makes the result false, even when it exits with 0.
  return status == 0 && error->empty();
}

fixture::JsonValue parse_map_json(const std::string& text) {
  fixture::JsonValue value;
  std::string error;
  EXPECT_TRUE(fixture::parse_json(text, &value, &error)) << error << "\n" << text;
  return value;
}

std::string report_in_utf8(const std::string& report) {
  std::string text;
  std::size_t at = 0;
  while (at < report.size()) {
    // Splitting here keeps line breaks out of the CP437 conversion, so they stay line breaks. A
    // last line without one gains none.
    const std::size_t end = report.find('\n', at);
    const std::size_t stop = end == std::string::npos ? report.size() : end;
    text += ridedov::text::cp437_to_utf8(std::string_view(report).substr(at, stop - at));
    if (end != std::string::npos) text += '\n';
    at = stop + 1;
  }
  return text;
}

void expect_views_match_report(const std::string& dir, const std::vector<std::string>& args,
                               const std::string& report) {
  SCOPED_TRACE("ridedov-map on the same save");
  std::vector<std::string> json_args = {"--format", "json"};
  json_args.insert(json_args.end(), args.begin(), args.end());
  const RunResult json_run = run_map(dir, json_args);
  ASSERT_EQ(0, json_run.status) << json_run.err;
  EXPECT_EQ("", json_run.err);
  const fixture::JsonValue doc = parse_map_json(json_run.out);
  // HasFailure covers the whole test so far, so a failure from before this call also ends the
  // comparison here.
  if (testing::Test::HasFailure()) return;

  std::string listing = doc["save"]["header_line"].text + "\n\n";
  std::size_t on_map = 0;
  std::size_t overdue = 0;
  for (const fixture::JsonValue& quest : doc["quests"].items) {
    listing += quest["entry"].text + "\n\n";
    if (quest["on_map"].boolean) ++on_map;
    EXPECT_EQ(urgency_from_days(quest), quest["urgency"].text) << quest["entry"].text;
    if (quest["urgency"].text == "overdue") ++overdue;
  }
  const fixture::JsonValue& save = doc["save"];
  EXPECT_EQ(save["header_values"][0].number, save["date"]["day"].number);
  EXPECT_EQ(save["header_values"][1].number, save["date"]["month"].number);
  EXPECT_EQ(save["header_values"][2].number, save["date"]["year"].number);
  // A stored byte 0x0A is a line break in the report and its glyph (U+25D9) in the views.
  const std::string kLineFeedGlyph = "\xE2\x97\x99";
  for (std::size_t at = listing.find(kLineFeedGlyph); at != std::string::npos;
       at = listing.find(kLineFeedGlyph, at)) {
    listing.replace(at, kLineFeedGlyph.size(), "\n");
  }
  EXPECT_EQ(report_in_utf8(report), listing);

  std::vector<std::string> page_args = {"--format", "html"};
  page_args.insert(page_args.end(), args.begin(), args.end());
  const RunResult page = run_map(dir, page_args);
  ASSERT_EQ(0, page.status) << page.err;
  EXPECT_EQ("", page.err);
  const std::size_t quests = doc["quests"].items.size();
  EXPECT_EQ(on_map, count_of(page.out, "<g class=\"quest "));
  // An overdue row has its own opening tag, which the plain one does not match, so the two counts
  // are added: 4 quests with 1 overdue give 3 + 1.
  EXPECT_EQ(quests, count_of(page.out, "<tr><td class=\"num\">") +
                        count_of(page.out, "<tr class=\"overdue\"><td class=\"num\">"));
  EXPECT_EQ(overdue, count_of(page.out, "<tr class=\"overdue\"><td class=\"num\">"));
  if (have_xmllint()) {
    std::string error;
    EXPECT_TRUE(xml_well_formed(page.out, &error)) << error;
  }
}

}  // namespace ridedov::cli
