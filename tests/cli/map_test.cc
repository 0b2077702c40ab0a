// ridedov-map as a player runs it: its views of the demo game, its command line, the files it
// reads and the one file it may write.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "harness.h"
#include "support/fixture_text.h"
#include "support/unprivileged.h"
#include "text/cp437.h"
#include "views.h"
#include "world.h"

namespace ridedov::cli {
namespace {

namespace fs = std::filesystem;

// Reads in binary so that a page or picture can be compared byte for byte with what the program
// printed. A file that cannot be opened gives an empty string, the same as an empty file.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Lists bare names, without their paths and without going into subfolders. A directory iterator
// promises no order, so the names are sorted to let callers compare against a fixed list or an
// earlier listing.
std::vector<std::string> entries_of(const std::string& dir) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Counts overlapping matches too, because the search resumes one byte after the start of the last
// match: "aa" is found twice in "aaa".
std::size_t count_of(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++n;
  }
  return n;
}

// The check for the program sits in SetUp, so a test gets it by using this fixture and does not
// repeat it.
class MapTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!map_program_known()) RIDEDOV_SKIP("no ridedov-map to run (RIDEDOV_MAP_EXE)");
  }
};

// Turns the demo's text description into a game folder at dir. The ASSERT macros return from the
// function they stand in, so this helper has to be void, and a failure here is recorded but does
// not by itself end the calling test.
void write_demo(const std::string& dir) {
  fixture::GameDirectory game;
  std::string error;
  ASSERT_TRUE(fixture::parse_description_file(RIDEDOV_DEMO_FIXTURE, &game, &error)) << error;
  ASSERT_TRUE(fixture::write_game_directory(game, dir, &error)) << error;
}

// Takes the report of ridedov as the reference for what each view must hold, then pins the demo's
// own counts, and last checks that output is repeatable and the same through -o.
TEST_F(MapTest, DemoViewsAgreeWithTheReportAndParse) {
  TempDir dir;
  write_demo(dir.path());
  // Saves 1 and 2 by number, then no number at all, which leaves the choice of save to the
  // programs.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"1"}, std::vector<std::string>{"2"}, std::vector<std::string>{}}) {
    SCOPED_TRACE(testing::PrintToString(args));
    const RunResult report = run_program(dir.path(), args);
    // Fatal, because the views are measured against this report and a failed run would leave
    // nothing to measure.
    ASSERT_EQ(kExitOk, report.status);
    expect_views_match_report(dir.path(), args, report.out);
  }

  const RunResult json = run_map(dir.path(), {"--format", "json", "1"});
  const fixture::JsonValue doc = parse_map_json(json.out);
  // Fatal too: if the demo does not hold eight quests, the counts below mean nothing.
  ASSERT_EQ(8u, doc["quests"].items.size()) << "the demo's eight entries";
  const RunResult svg = run_map(dir.path(), {"--format=svg", "1"});
  ASSERT_EQ(kExitOk, svg.status) << svg.err;
  // The pattern stops after "quest " so that it counts a marker whatever class follows, for
  // instance "quest get".
  EXPECT_EQ(8u, count_of(svg.out, "<g class=\"quest "));
  EXPECT_EQ(2u, count_of(svg.out, "<line class=\"arrow\"")) << "the demo's two Get quests";
  EXPECT_EQ(2u, count_of(svg.out, "<circle class=\"delivery\"")) << "and their delivery places";
  // Each of these would run code or fetch something when the picture is opened, so none may appear
  // even once.
  for (const char* outside : {"<script", "href", "<image", "<foreignObject", "url(http"}) {
    EXPECT_EQ(std::string::npos, svg.out.find(outside)) << outside;
  }
  // Without xmllint only this check drops out. The test does not skip here, since the comparisons
  // below do not need it.
  if (have_xmllint()) {
    std::string error;
    EXPECT_TRUE(xml_well_formed(svg.out, &error)) << error;
  }
  // The same save gives the same bytes, and -o writes what standard output shows.
  for (const char* format : {"html", "svg", "json"}) {
    SCOPED_TRACE(format);
    const RunResult first = run_map(dir.path(), {"--format", format, "1"});
    const RunResult again = run_map(dir.path(), {"--format", format, "1"});
    EXPECT_EQ(first.out, again.out);
    // A fresh folder for each format, so that the listing below must be exactly the one file and
    // would show any leftover from writing it.
    TempDir out;
    const RunResult to_file = run_map(dir.path(), {"--format", format, "-o", out / "view", "1"});
    EXPECT_EQ(kExitOk, to_file.status) << to_file.err;
    EXPECT_EQ("", to_file.out);
    EXPECT_EQ(first.out, read_file(out / "view"));
    EXPECT_EQ(std::vector<std::string>{"view"}, entries_of(out.path()));
  }
}

TEST_F(MapTest, UsageErrorsAreOneLineAndExitTwo) {
  TempDir dir;
  // A complete game is in place, so each failure below can come from the command line alone.
  write_game(dir.path(), SaveBuilder());
  const std::string hint = " (see ridedov-map --help)\n";
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // The pairs sit on either side of a rule. 100 is one past the range and the twenty nines
  // overflow 64 bits, yet both get the range message. "-5" is read as an option, but after "--" it
  // is a number out of range. "--formats" shows that a longer word is not taken for --format.
  const Case kCases[] = {
      {{"-x"}, "unknown option '-x'"},
      {{"--formats", "svg"}, "unknown option '--formats'"},
      {{"--format"}, "option --format needs html, svg or json"},
      {{"--format", "pdf"}, "unknown format 'pdf' (html, svg or json)"},
      {{"--format=XML"}, "unknown format 'XML' (html, svg or json)"},
      {{"-C"}, "option -C needs a directory"},
      {{"5", "-o"}, "option -o needs a file name"},
      {{"100"}, "save number '100' is not between 0 and 99"},
      {{"99999999999999999999"}, "save number '99999999999999999999' is not between 0 and 99"},
      {{"-5"}, "unknown option '-5'"},
      {{"--", "-5"}, "save number '-5' is not between 0 and 99"},
      {{"abc"}, "'abc' is not a save number"},
      {{" 5"}, "' 5' is not a save number"},
      {{""}, "'' is not a save number"},
      {{"5", "6"}, "more than one save number ('5' and '6')"},
      {{"\x1b[2J"}, "'?[2J' is not a save number"},  // no control byte reaches a terminal
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const RunResult result = run_map(dir.path(), c.args);
    EXPECT_EQ(kExitUsage, result.status);
    // Compares the whole of standard error, so a second line or a stray warning fails as well as a
    // wrong text.
    EXPECT_EQ("ridedov-map: " + c.err + hint, result.err);
    EXPECT_EQ("", result.out);
  }
}

TEST_F(MapTest, HelpAndVersion) {
  TempDir dir;
  const RunResult help = run_map(dir.path(), {"--help"});
  EXPECT_EQ(kExitOk, help.status);
  // rfind with position 0 can match only at the very start, which makes this a test for a prefix.
  EXPECT_EQ(0u, help.out.rfind("Usage: ridedov-map [OPTIONS] [N]\n", 0)) << help.out;
  EXPECT_EQ("", help.err);
  // "?" asks for the usage text, as it does of ridedov; -h is --help.
  for (const char* asks : {"-h", "?", "?anything"}) {
    SCOPED_TRACE(asks);
    const RunResult also = run_map(dir.path(), {asks});
    EXPECT_EQ(kExitOk, also.status);
    EXPECT_EQ(help.out, also.out);
  }
  const RunResult version = run_map(dir.path(), {"--version"});
  EXPECT_EQ(kExitOk, version.status);
  EXPECT_EQ(std::string("ridedov-map ") + RIDEDOV_VERSION_TEXT + "\n", version.out);
}

// What a player reads off the table: the order of deadlines that differ in one field only,
// quests without a limit last in queue order, and the time left on the days that are easy to
// get wrong (today, one day either way, and leap days around the century years).
TEST_F(MapTest, DeadlineOrderAndTimeLeftAsAPlayerReadsThem) {
  SaveBuilder save;
  add_landmarks(save);
  // The builder counts months from 0, so 3 is April; days and years are as written.
  save.header(5, 3, 1425, 0);  // 5 April 1425
  // Queue order is not deadline order: by deadline the markers are 4, 3, 2, 1, then 5, 6, 7.
  save.event(0).giver(1).item(1).destination(3).start_date(1, 0, 1400).deadline(5, 3, 1425);
  // Against the save's date of 5 April 1425, this one is a day late, the next (5 March) 31 days,
  // and the one after (5 April 1424) 365 days, as 29 February 1424 lies before that span.
  save.event(1).giver(1).item(1).destination(4).start_date(1, 0, 1400).deadline(4, 3, 1425);
  save.event(2).giver(1).item(1).destination(5).start_date(1, 0, 1400).deadline(5, 2, 1425);
  save.event(3).giver(1).item(1).destination(6).start_date(1, 0, 1400).deadline(5, 3, 1424);
  save.event(4).giver(2).item(0).destination(7).start_date(1, 0, 1400).deadline(0, 0, 1499);
  save.event(5).giver(3).item(2).destination(8).start_date(1, 0, 1400).deadline(0, 0, 1600);
  save.event(6).giver(4).item(2).destination(9).delivery_place(10).start_date(1, 0, 1400);
  save.event(6).deadline(0, 0, 1499);
  TempDir dir;
  write_game(dir.path(), save);
  const fixture::JsonValue doc = parse_map_json(run_map(dir.path(), {"--format", "json"}).out);
  // Indexed by place in the queue: entry 0 has marker 4 and entry 3, the longest overdue, has
  // marker 1. The three without a limit keep their queue order as 5, 6 and 7.
  const int markers[] = {4, 3, 2, 1, 5, 6, 7};
  const char* left[] = {"due today", "1 day overdue", "31 days overdue", "365 days overdue",
                        "no limit",  "no limit",      "no limit"};
  // The JSON lists quests in queue order, whatever their deadlines, so index i here is the event
  // number used above.
  for (std::size_t i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(markers[i], doc["quests"][i]["marker"].number);
    EXPECT_EQ(left[i], doc["quests"][i]["time_left"].text);
  }
  // The table's rows in marker order, each with its own marker's number and entry.
  const std::string html = run_map(dir.path(), {}).out;
  // Carries the search position from one badge to the next, so the loop proves the order of the
  // rows as well as their numbers.
  std::size_t at = 0;
  for (int marker = 1; marker <= 7; ++marker) {
    SCOPED_TRACE(marker);
    at = html.find("<span class=\"mark ", at);
    // Fatal because at is used as a position right below, and npos would make those searches
    // meaningless.
    ASSERT_NE(std::string::npos, at);
    // 8 is the length of data-m=" so m points at the first digit, and the value runs up to the
    // closing quote.
    const std::size_t m = html.find("data-m=\"", at) + 8;
    EXPECT_EQ(std::to_string(marker), html.substr(m, html.find('"', m) - m));
    // The number a player sees is the text between the end of the opening tag and the next tag. It
    // must agree with the attribute, by which the row is tied to its marker.
    const std::size_t number = html.find('>', at) + 1;
    EXPECT_EQ(std::to_string(marker), html.substr(number, html.find('<', number) - number));
    // Steps off the start of this badge. Without it the next search would find the same badge
    // again.
    ++at;
  }

  struct Case {
    int save_day, save_month, save_year;  // as stored: the month counted from 0
    int day, month, year;
    const char* left;
    const char* urgency;  // as the page's row and the map's marker say it
  };
  // Besides the calendar, the rows pin where the urgency changes. From 12 May 1421, a deadline on
  // 19 May is 7 days off and still "week", while 20 May is 8 days off and "month". One day past
  // the deadline is already "overdue".
  const Case kCases[] = {
      {12, 4, 1421, 13, 4, 1421, "1 day", "week"},
      {12, 4, 1421, 11, 4, 1421, "1 day overdue", "overdue"},
      {12, 4, 1421, 12, 4, 1421, "due today", "week"},  // due this week, not overdue yet
      {12, 4, 1421, 19, 4, 1421, "7 days", "week"},
      {12, 4, 1421, 20, 4, 1421, "8 days", "month"},
      {31, 11, 1420, 1, 0, 1421, "1 day", "week"},             // across a year's end
      {28, 1, 1200, 1, 2, 1200, "2 days", "week"},             // 1200 is a leap year (by 400)
      {28, 1, 1300, 1, 2, 1300, "1 day", "week"},              // 1300 is not (by 100)
      {28, 1, 1400, 1, 2, 1400, "1 day", "week"},              // nor 1400
      {28, 1, 1404, 1, 2, 1404, "2 days", "week"},             // 1404 is (by 4)
      {1, 2, 1200, 28, 1, 1200, "2 days overdue", "overdue"},  // back over 29 February
      {1, 0, 1399, 1, 0, 1401, "730 days", "later"},           // 1400 has 365 days
      {1, 0, 1199, 1, 0, 1201, "731 days", "later"},           // 1200 has 366
  };
  for (const Case& c : kCases) {
    // Adds 1 to the stored months so that a failure names the calendar month.
    SCOPED_TRACE(testing::Message() << c.save_year << "/" << c.save_month + 1 << "/" << c.save_day
                                    << " to " << c.year << "/" << c.month + 1 << "/" << c.day);
    // Each case gets its own save and folder, so the page holds a single quest and the counts
    // below can be exact.
    SaveBuilder one;
    add_landmarks(one);
    one.header(c.save_day, c.save_month, c.save_year, 0);
    // The start date in 1100 lies before every save date and deadline in the table, so only the
    // deadline varies in meaning from case to case.
    one.event(0)
        .giver(1)
        .item(1)
        .destination(3)
        .start_date(1, 0, 1100)
        .deadline(c.day, c.month, c.year);
    TempDir game;
    write_game(game.path(), one);
    // Holds the quest by value, because the parsed document it is taken from is a temporary that
    // ends with this statement.
    const fixture::JsonValue quest =
        parse_map_json(run_map(game.path(), {"--format", "json"}).out)["quests"][0];
    EXPECT_EQ(c.left, quest["time_left"].text);
    EXPECT_EQ(c.urgency, quest["urgency"].text);
    const std::string page = run_map(game.path(), {}).out;
    // The closing tag belongs to the pattern: without it "1 day" would also be found in "1 day
    // overdue".
    EXPECT_NE(std::string::npos, page.find(std::string("<td class=\"left\">") + c.left + "</td>"));
    // The row is styled overdue only when the quest is, and its badge and its marker say how
    // near the deadline is, which the page's style and script colour them by.
    const bool overdue = std::string(c.urgency) == "overdue";
    EXPECT_EQ(overdue ? 1u : 0u, count_of(page, "<tr class=\"overdue\">"));
    // The two patterns are the row with and without the overdue style. Their sum must be 1, so
    // there is one row in one of the two forms and no third form.
    EXPECT_EQ(1u, count_of(page, "<tr class=\"overdue\"><td class=\"num\"><span class=\"mark ") +
                      count_of(page, "<tr><td class=\"num\"><span class=\"mark "));
    EXPECT_EQ(2u, count_of(page, std::string(" data-urgency=\"") + c.urgency + "\""))
        << "the row's badge and the marker";
  }
}

// With a save compared, a quest whose terms changed carries what the other save held of them:
// the JSON as its quest object would write them, the page's row and the marker's title in words.
TEST_F(MapTest, ChangedQuestsSayWhatTheyWere) {
  // Builds both saves from one recipe, so they differ in two places only: the day quest 0 is due
  // and the place quest 1 is delivered to. Anything else reported as changed would be wrong.
  const auto save_with = [](int return_day, int delivery) {
    SaveBuilder save;
    add_landmarks(save);
    save.header(12, 4, 1421, 0);
    save.event(0).giver(1).item(2).destination(3).start_date(1, 0, 1420);
    save.event(0).deadline(return_day, 2, 1422);
    save.event(1).giver(2).item(1).destination(4).delivery_place(delivery).start_date(1, 0, 1420);
    save.event(1).deadline(0, 0, 1499);
    return save;
  };
  TempDir dir;
  write_game(dir.path(), save_with(3, 5), standard_items(), "5");
  write_game(dir.path(), save_with(12, 6), standard_items(), "6");
  // The 5 belongs to --compare and is the save looked back at; the 6 is the save shown. The "was"
  // values must therefore be those of save 5.
  const RunResult run = run_map(dir.path(), {"--format", "json", "--compare", "5", "6"});
  ASSERT_EQ(0, run.status) << run.err;
  // Matched as raw text, so layout and key order are fixed too. The month reads 3 where the
  // builder was given 2, since the JSON counts months from 1. Each "was" holds just the term that
  // changed.
  EXPECT_NE(
      std::string::npos,
      run.out.find(
          "    \"changed\": [\n"
          "      {\"index\": 0, \"compared_index\": 0, \"deadline_changed\": true, "
          "\"delivery_changed\": false,\n"
          "       \"was\": {\"no_limit\": false, \"deadline\": {\"year\": 1422, \"month\": 3, "
          "\"day\": 3}}},\n"
          "      {\"index\": 1, \"compared_index\": 1, \"deadline_changed\": false, "
          "\"delivery_changed\": true,\n"
          "       \"was\": {\"delivery\": {\"slot\": 5, \"name\": \"Holt5\", \"shown_name\": "
          "\"Holt5\", \"in_table\": true, \"loaded\": true, \"x\": 550, \"y\": 50}}}\n"
          "    ]}\n"))
      << run.out;

  const fixture::JsonValue doc = parse_map_json(run.out);
  const std::string page = run_map(dir.path(), {"--compare", "5", "-o", "-", "6"}).out;
  // In queue order, one phrase for each quest: the first for the changed deadline, the second for
  // the changed delivery place.
  const std::string kWords[] = {"due 12 Mar 1422, was 3 Mar 1422", "deliver to Holt6, was Holt5"};
  for (std::size_t q = 0; q < 2; ++q) {
    SCOPED_TRACE(kWords[q]);
    // The entries hold no character that markup escapes.
    const std::string title = doc["quests"][q]["entry"].text + "\n" + kWords[q];
    // The row and the marker's title must carry the same text, the entry, a line feed and then the
    // words on the change. Only the row has the badge in front.
    EXPECT_NE(std::string::npos,
              page.find("<span class=\"badge\">changed</span> " + title + "</td>"));
    EXPECT_NE(std::string::npos, page.find("<title>" + title + "</title>"));
  }
}

// The map draws what it can place and says what it cannot: a Get quest with one end that
// cannot be placed gets no line, and the last landmark is slot 91, not 92.
TEST_F(MapTest, WhatTheMapCannotPlaceAndTheLandmarkFlag) {
  SaveBuilder save;
  add_landmarks(save);
  // Gives slot 92 a name and a position, so that it can be drawn and differs from slot 91 only in
  // not being a landmark.
  save.location(92, 300, 300, "Beyond");
  // The three quests cover the cases: this one has a destination but no delivery place to draw,
  // the next has the reverse, and the last has both.
  save.event(0).giver(1).item(1).destination(3).delivery_place(200).start_date(1, 0, 1400);
  save.event(0).deadline(0, 0, 1499);  // delivered to a slot never loaded
  save.event(1).giver(1).item(1).destination(201).delivery_place(4).start_date(1, 0, 1400);
  save.event(1).deadline(0, 0, 1499);  // fetched from a slot never loaded
  save.event(2).giver(1).item(1).destination(5).delivery_place(92).start_date(1, 0, 1400);
  save.event(2).deadline(0, 0, 1499);
  TempDir dir;
  write_game(dir.path(), save);
  const std::string svg = run_map(dir.path(), {"--format", "svg"}).out;
  EXPECT_EQ(2u, count_of(svg, "<g class=\"quest get\""))
      << "the one without a destination has none";
  EXPECT_EQ(1u, count_of(svg, "<line class=\"arrow\"")) << "only the Get quest with both ends";
  // None of the quests has a limit, so markers follow the queue and event 2 has marker 3. Its line
  // must lead to slot 92.
  EXPECT_NE(std::string::npos, svg.find("<line class=\"arrow\" data-m=\"3\" data-to=\"92\""));
  // Slot 4 could be placed, but its quest has no marker on the map, so it gets no ring. Slot 200
  // cannot be placed, which leaves slot 92.
  EXPECT_EQ(1u, count_of(svg, "<circle class=\"delivery\"")) << "one delivery place to ring";
  const std::string html = run_map(dir.path(), {}).out;
  // The 1 and the 2 in these notes are marker numbers, so a player can find the quest in the table
  // even when the map does not show it.
  EXPECT_NE(std::string::npos,
            html.find("Drawn without the line to the delivery place: 1 (delivery place slot 200 "
                      "was not loaded from the save)."));
  EXPECT_NE(std::string::npos,
            html.find("Not on the map: 2 (destination slot 201 was not loaded from the save)."));
  // Slot 91 is the last landmark, 92 the first place beyond.
  const fixture::JsonValue doc = parse_map_json(run_map(dir.path(), {"--format", "json"}).out);
  // Confirms that the index into the places is the slot number before the flags are read by that
  // index.
  EXPECT_EQ(91, doc["places"][91]["slot"].number);
  EXPECT_TRUE(doc["places"][91]["landmark"].boolean);
  EXPECT_EQ(92, doc["places"][92]["slot"].number);
  EXPECT_FALSE(doc["places"][92]["landmark"].boolean);
  // Finds the dot by the slot number in its title, goes back to the circle tag that opened before
  // it and reads that tag's class; 7 is the length of class=" here. The slot must have a title in
  // the picture, as the search starts from it.
  const auto dot_class = [&](int slot) {
    const std::size_t title = svg.find("(slot " + std::to_string(slot) + ")</title>");
    const std::size_t open = svg.rfind("<circle ", title);
    const std::size_t c = svg.find("class=\"", open) + 7;
    return svg.substr(c, svg.find('"', c) - c);
  };
  // The whole class value is compared, so a plain "dot" cannot pass for "dot landmark" or the
  // other way round.
  EXPECT_EQ("dot landmark", dot_class(91));
  EXPECT_EQ("dot", dot_class(92));
}

// A save number is the game's bytes, shown as CP437 everywhere, as the report shows it.
TEST_F(MapTest, ASaveNumberReadsTheSameInEveryView) {
  if (std::getenv("RIDEDOV_RUNNER") != nullptr) {
    RIDEDOV_SKIP(
        "a Windows file name holds no control byte, and a Windows command line's "
        "bytes pass through the ANSI code page");
  }
  SaveBuilder save;
  add_landmarks(save);
  save.event(0).giver(1).item(1).destination(3).start_date(1, 0, 1400).deadline(0, 0, 1500);
  TempDir dir;
  // The raw bytes go into the file's name and onto the command line unchanged; only what the views
  // print is decoded.
  const std::string number = "5\x82\x01";  // CP437: e with an acute accent, a smiling face
  write_game(dir.path(), save, standard_items(), number);
  // The same number in UTF-8: 0x82 becomes the two bytes C3 A9 and 0x01 the three bytes E2 98 BA,
  // while the digit stays as it is.
  const std::string shown = "5\xC3\xA9\xE2\x98\xBA";
  const fixture::JsonValue doc =
      parse_map_json(run_map(dir.path(), {"--format", "json", number}).out);
  EXPECT_EQ(shown, doc["save"]["number"].text);
  EXPECT_EQ("RXSAVE" + shown + ".SAV", doc["save"]["file"].text);
  // Position 0 means that the header line begins with this text.
  EXPECT_EQ(0u, doc["save"]["header_line"].text.find("Quests for RXSAVE" + shown + ".SAV "));
  for (const char* format : {"svg", "html"}) {
    SCOPED_TRACE(format);
    const std::string view = run_map(dir.path(), {"--format", format, number}).out;
    EXPECT_NE(std::string::npos,
              view.find("<title id=\"map-title\">Map of RXSAVE" + shown + ".SAV \u2014 "));
    // The digit makes this search sound. The byte 0x82 alone can occur inside other UTF-8
    // characters, but it cannot follow an ASCII digit in valid UTF-8.
    EXPECT_EQ(std::string::npos, view.find("5\x82")) << "no byte of the number undecoded";
  }
  // The page has a title of its own in addition to the map's, so it is checked apart, here with
  // the default format.
  EXPECT_NE(std::string::npos,
            run_map(dir.path(), {number}).out.find("<title>RXSAVE" + shown + ".SAV \u2014 "));
}

TEST_F(MapTest, GameDirectoryFromTheCommandLine) {
  TempDir outer;
  SaveBuilder save;
  add_landmarks(save);
  save.event(0).giver(10).item(0).destination(3).start_date(1, 0, 1400).deadline(0, 0, 1499);
  write_game(outer / "game", save);
  // The reference is a run from inside the game folder. The runs below start one level up and must
  // give the same bytes, so the way the folder was named may not show in the output.
  const RunResult here = run_map(outer / "game", {"--format", "json"});
  ASSERT_EQ(kExitOk, here.status) << here.err;
  // Absolute, relative to the current directory, and ending in a separator.
  for (const std::string& dir : {outer / "game", std::string("game"), std::string("./game/")}) {
    SCOPED_TRACE(dir);
    const RunResult there = run_map(outer.path(), {"-C", dir, "--format", "json"});
    EXPECT_EQ(kExitOk, there.status) << there.err;
    EXPECT_EQ(here.out, there.out);
  }
  // Values joined to their options, "-Cgame" and "--format=json", must work like separate ones.
  // The number 5 must also give the same view as the run that was left to find the save.
  const RunResult joined = run_map(outer.path(), {"-Cgame", "--format=json", "5"});
  EXPECT_EQ(here.out, joined.out);

  // A plain file where a folder is expected, to tell "Not a directory" from a path that does not
  // exist.
  fixture::write_bytes(outer / "plain", text_bytes("not a folder"));
  struct Case {
    std::string dir;
    std::string reason;
  };
  for (const Case& c :
       {Case{"missing", "No such file or directory"}, Case{"plain", "Not a directory"}}) {
    SCOPED_TRACE(c.dir);
    const RunResult result = run_map(outer.path(), {"-C", c.dir});
    EXPECT_EQ(kExitNoFile, result.status);
    // The name is repeated as it was typed and, unlike the usage errors, the line ends without the
    // hint about --help.
    EXPECT_EQ("ridedov-map: cannot use the game directory '" + c.dir + "': " + c.reason + "\n",
              result.err);
    EXPECT_EQ("", result.out);
  }
}

TEST_F(MapTest, OutputFileIsReplacedWholeOrNotAtAll) {
  TempDir dir;
  SaveBuilder save;
  add_landmarks(save);
  write_game(dir.path(), save);
  TempDir out;
  const std::string page = out / "page.html";
  fixture::write_bytes(page, text_bytes("an older page"));
  // 0640 is not what a new file gets under the usual umask of 022, which would be 0644, so lost
  // permissions would show.
  chmod(page.c_str(), 0640);
  RunResult result = run_map(dir.path(), {"-o", page});
  EXPECT_EQ(kExitOk, result.status) << result.err;
  EXPECT_EQ("", result.err);
  EXPECT_EQ(run_map(dir.path(), {}).out, read_file(page));
  // The word struct is needed because the function stat hides the type of the same name.
  struct stat info {};
  ASSERT_EQ(0, stat(page.c_str(), &info));
  if (std::getenv("RIDEDOV_RUNNER") == nullptr) {  // POSIX permissions: not under a runner
    // The mask 07777 drops the file type from st_mode and keeps the permission bits with
    // set-user-ID, set-group-ID and sticky.
    EXPECT_EQ(0640u, info.st_mode & 07777) << "a replaced file keeps its permissions";
  }
  // Only the page itself remains: the older one is gone and no helper file stands beside it.
  EXPECT_EQ(std::vector<std::string>{"page.html"}, entries_of(out.path()));

  // A relative -o is taken from the current directory, not from -C.
  result = run_map(out.path(), {"-C", dir.path(), "-o", "relative.svg", "--format", "svg"});
  EXPECT_EQ(kExitOk, result.status) << result.err;
  EXPECT_TRUE(fs::exists(out / "relative.svg"));
  EXPECT_FALSE(fs::exists(dir / "relative.svg"));
  // "-" is standard output.
  result = run_map(dir.path(), {"-o", "-", "--format", "json"});
  EXPECT_EQ(run_map(dir.path(), {"--format", "json"}).out, result.out);

  // Writes that fail: one line, exit 1, and nothing left behind.
  fs::create_directory(out / "folder");
  fixture::write_bytes(out / "plain", text_bytes("a file"));
  struct Case {
    std::string target;
    std::string reason;
  };
  // In turn: the parent folder does not exist, the parent is a file, and the target itself is a
  // folder.
  const Case kCases[] = {{out / "missing/page.html", "No such file or directory"},
                         {out / "plain/page.html", "Not a directory"},
                         {out / "folder", "Is a directory"}};
  // Taken after the folder and the plain file are made, so each failed run must leave exactly this
  // listing, with page.html and relative.svg from above still in it.
  const std::vector<std::string> before = entries_of(out.path());
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.target);
    result = run_map(dir.path(), {"-o", c.target});
    EXPECT_EQ(kExitNoFile, result.status);
    EXPECT_EQ("ridedov-map: cannot write '" + c.target + "': " + c.reason + "\n", result.err);
    EXPECT_EQ("", result.out);
    EXPECT_EQ(before, entries_of(out.path()));
    EXPECT_TRUE(entries_of(out / "folder").empty());
  }
}

TEST_F(MapTest, DevicesAndStandardOutputThatCannotBeWritten) {
  TempDir dir;
  SaveBuilder save;
  add_landmarks(save);
  write_game(dir.path(), save);
  // /dev/full fails each write with "No space left on device". Where a system has none, this block
  // is passed over and the closed pipe below is still tested.
  if (access("/dev/full", W_OK) == 0) {
    // A device is written as it is, never replaced by a file.
    RunResult result = run_map(dir.path(), {"-o", "/dev/full"});
    EXPECT_EQ(kExitNoFile, result.status);
    EXPECT_EQ("ridedov-map: cannot write '/dev/full': No space left on device\n", result.err);
    struct stat info {};
    ASSERT_EQ(0, stat("/dev/full", &info));
    // Still a character device after the failed write, so no regular file was put in its place.
    // The same is checked below for a write that succeeds.
    EXPECT_TRUE(S_ISCHR(info.st_mode));
    result = run_map(dir.path(), {"-o", "/dev/null"});
    EXPECT_EQ(kExitOk, result.status) << result.err;
    ASSERT_EQ(0, stat("/dev/null", &info));
    EXPECT_TRUE(S_ISCHR(info.st_mode));

    // The page, the help and the version text all go to standard output, and each must report the
    // failure. Short output may sit in a buffer until it is flushed, so the error can come as late
    // as the program's end.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, std::vector<std::string>{"--help"},
          std::vector<std::string>{"--version"}}) {
      SCOPED_TRACE(testing::PrintToString(args));
      result = run_map_to(dir.path(), args, "/dev/full");
      EXPECT_EQ(kExitNoFile, result.status);
      EXPECT_EQ("ridedov-map: cannot write to standard output: No space left on device\n",
                result.err);
    }
  }
  // By default, writing to a pipe with no reader ends a program by SIGPIPE. Here it has to end by
  // itself with an exit status.
  const RunResult piped = run_map_to_closed_pipe(dir.path(), {"--format", "json"});
  EXPECT_EQ(kExitNoFile, piped.status) << "not ended by a signal, and no success";
  // One line feed in standard error means one line of message, whatever its wording.
  EXPECT_EQ(1, std::count(piped.err.begin(), piped.err.end(), '\n')) << piped.err;
}

// Names made to break each format, through the whole program and real parsers.
TEST_F(MapTest, HostileNamesRoundTrip) {
  std::string high;
  // After this loop high[i] is the byte 0x80 + i, so the slices below are known ranges. The
  // counter is an int because a char could not pass 0xFF to end the loop.
  for (int b = 0x80; b <= 0xFF; ++b) high += static_cast<char>(b);
  SaveBuilder save;
  add_landmarks(save);
  // The first text already looks escaped, so it shows whether "&" is escaped again as it must be.
  // The second tries to end an attribute, the picture and a CDATA section, to open a comment, and
  // to pass control bytes.
  save.first_text("<script>&amp;").second_text("\"'></svg>]]><!--\x1b[2J\x07\x7f");
  // Written out raw, this name would be counted as one more quest marker below.
  save.location(0, 50, 50, "<g class=\"quest x\">");
  save.location(1, 150, 50, "&#x3c;b&lt;\"'");
  // Bytes 0x80 to 0x93; slot 3 takes 0xE4 to 0xF7 and item 2 takes 0x94 to 0xC1.
  save.location(2, 250, 50, high.substr(0, 20));
  save.location(3, 350, 50, high.substr(100, 20));
  // The length 7 is given because the text holds a zero byte, at which the string would otherwise
  // end. The name must be read as "Ab", so what follows the zero byte must never show.
  save.location(4, 450, 50, std::string("Ab\0<i>x", 7));
  save.location(100, 455, 60, "]]></title>\x01\x1f");
  save.event(0).giver(7).item(1).destination(100).delivery_place(4).origin(0);
  save.event(0).start_date(1, 0, 1420).deadline(0, 0, 1499);
  save.event(1).giver(1).item(2).destination(2).start_date(1, 0, 1420).deadline(1, 0, 1422);
  save.event(2).giver(0).item(0).destination(3).start_date(1, 0, 1420).deadline(1, 0, 1422);
  ItemListBuilder items;
  items.item(1, "]]></title><script>x</script>").item(2, high.substr(20, 46));
  TempDir dir;
  write_game(dir.path(), save, items);
  const RunResult report = run_program(dir.path(), {"5"});
  ASSERT_EQ(kExitOk, report.status);
  // The usual comparison with the report must hold for these names as well.
  expect_views_match_report(dir.path(), {"5"}, report.out);

  const fixture::JsonValue doc = parse_map_json(run_map(dir.path(), {"--format", "json"}).out);
  // Gives the expected text for names with bytes outside printable ASCII. Names of printable ASCII
  // alone are compared as they stand.
  const auto glyphs = [](const std::string& bytes) { return text::cp437_to_utf8(bytes); };
  // The five characters of "&amp;" must come back as they were stored, not turned into a single
  // "&".
  EXPECT_EQ("<script>&amp;", doc["save"]["first_text"].text);
  EXPECT_EQ(glyphs("\"'></svg>]]><!--\x1b[2J\x07\x7f"), doc["save"]["second_text"].text);
  EXPECT_EQ("<g class=\"quest x\">", doc["places"][0]["name"].text);
  EXPECT_EQ(glyphs(high.substr(0, 20)), doc["places"][2]["name"].text);
  EXPECT_EQ(glyphs(high.substr(100, 20)), doc["places"][3]["name"].text);
  EXPECT_EQ("Ab", doc["places"][4]["name"].text);
  EXPECT_EQ(glyphs("]]></title>\x01\x1f"), doc["quests"][0]["destination"]["name"].text);
  EXPECT_EQ("]]></title><script>x</script>", doc["quests"][0]["item"].text);
  EXPECT_EQ(glyphs(high.substr(20, 46)), doc["quests"][1]["item"].text);

  // Placed after the JSON checks, so those have run even where xmllint is not installed.
  if (!have_xmllint()) RIDEDOV_SKIP("xmllint (libxml2-utils) is not installed");
  for (const char* format : {"svg", "html"}) {
    SCOPED_TRACE(format);
    const RunResult view = run_map(dir.path(), {"--format", format});
    std::string error;
    EXPECT_TRUE(xml_well_formed(view.out, &error)) << error;
    // One marker for each of the three events. The name of slot 0 would make it four if its markup
    // got through.
    EXPECT_EQ(3u, count_of(view.out, "<g class=\"quest ")) << "no marker from a name";
    // A page carries ten script tags and the picture none. A raw tag from the first text or from
    // item 1 would raise the count.
    EXPECT_EQ(format[0] == 'h' ? 10u : 0u, count_of(view.out, "<script")) << "only the map's own";
    EXPECT_EQ(std::string::npos, view.out.find("<i>"));
  }
}

}  // namespace
}  // namespace ridedov::cli
