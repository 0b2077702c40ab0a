// ridedov-map --from and --route as a player types them: a place named in any case, with or
// without its accents, or by its slot; the route printed a stop a line; a name that fits no
// place, or several, refused with the places it may mean.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "harness.h"
#include "support/unprivileged.h"
#include "views.h"
#include "world.h"

namespace ridedov::cli {
namespace {

// Runs ridedov-map and expects exactly this on standard output, nothing on standard error.
void expect_map_run(const std::string& dir, const std::vector<std::string>& args,
                    const std::string& out) {
  const RunResult run = run_map(dir, args);
  EXPECT_EQ(out, run.out);
  EXPECT_EQ("", run.err);
  EXPECT_EQ(kExitOk, run.status);
}

class RouteTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!map_program_known()) RIDEDOV_SKIP("no ridedov-map to run (RIDEDOV_MAP_EXE)");
    // Names in the game's bytes: 0x81 ü, 0x84 ä, 0x99 Ö, 0xE1 ß.
    SaveBuilder save;
    save.header(5, 3, 1425, 0);  // 5 April 1425
    save.location(0, 100, 100, "M\x81hlstein");
    save.location(1, 400, 100, "K\x84lberfurt");
    save.location(2, 400, 500, "\x99hrensee");
    save.location(3, 100, 500, "Ostweide");
    save.location(4, 700, 500, "Ostweiler");
    save.location(5, 700, 100, "Gro\xE1moor");
    save.event(0).giver(5).item(1).destination(1).start_date(1, 0, 1400).deadline(1, 6, 1425);
    save.event(1).giver(4).item(2).destination(2).delivery_place(0).start_date(1, 0, 1400);
    save.event(1).deadline(0, 0, 1499);
    save.event(2).giver(10).item(0).destination(5).start_date(1, 0, 1400).deadline(1, 8, 1425);
    save.event(3).giver(8).item(3).destination(3).start_date(1, 0, 1400).deadline(1, 0, 1425);
    write_game(game_.path(), save);
  }

  TempDir game_;
};

// The route from Mühlstein, as printed.
const char kRouteFromMuhlstein[] =
    "Route from M\u00fchlstein: 4 stops, 3 quests\n"
    "1. K\u00e4lberfurt \u2014 return Copper Ewer to Pharmacist; 300 away\n"
    "2. Gro\u00dfmoor \u2014 hunt the robber knight for Mayor; 300 away\n"
    "3. \u00d6hrensee \u2014 get Salt Barrel for Foreign Trader; 500 away\n"
    "4. M\u00fchlstein \u2014 deliver Salt Barrel to Foreign Trader; 500 away\n"
    "Total: 1600, in straight lines on the map (the save holds no roads)\n"
    "Left out: 1 overdue quest\n";

// From Mühlstein: Kälberfurt, Großmoor, Öhrensee, back to Mühlstein with the barrel is 1600,
// as long as Öhrensee first; the earlier deadline goes first. The overdue quest is left out.
TEST_F(RouteTest, ThePlaceNamedAnyWayGivesTheRoute) {
  for (const std::string from :
       {"M\u00fchlstein", "M\u00dcHLSTEIN", "muhlstein", "Mu\u0308hlstein", "0", " m\u00fchl "}) {
    SCOPED_TRACE(from);
    expect_map_run(game_.path(), {"--from", from, "--route"}, kRouteFromMuhlstein);
  }
}

// Wine draws a console on a pseudo-terminal, hiding and showing the cursor around each write.
std::string without_cursor_codes(std::string text) {
  for (const char* code : {"\x1b[?25l", "\x1b[?25h"}) {
    for (std::size_t at = text.find(code); at != std::string::npos; at = text.find(code, at)) {
      text.erase(at, std::strlen(code));
    }
  }
  return text;
}

// A terminal takes the route as it takes the program's messages, in UTF-8 where its locale is.
TEST_F(RouteTest, OnATerminalToo) {
  const RunResult run = run_program_on_terminal(game_.path(), {"--from", "0", "--route"},
                                                {"LC_ALL=C.UTF-8"}, Program::kMap);
  EXPECT_EQ(kRouteFromMuhlstein, under_runner() ? without_cursor_codes(run.out) : run.out);
  EXPECT_EQ("", run.err);
  EXPECT_EQ(kExitOk, run.status);
}

// From Öhrensee the barrel's pick-up is where the player stands, and round either way is
// 1100: Großmoor, due sooner than the barrel (no limit), comes before Mühlstein.
TEST_F(RouteTest, ARouteFromAnotherPlace) {
  expect_map_run(game_.path(), {"--route", "--from=\u00f6hrensee", "5"},
                 "Route from \u00d6hrensee: 4 stops, 3 quests\n"
                 "1. \u00d6hrensee \u2014 get Salt Barrel for Foreign Trader; 0 away\n"
                 "2. Gro\u00dfmoor \u2014 hunt the robber knight for Mayor; 500 away\n"
                 "3. K\u00e4lberfurt \u2014 return Copper Ewer to Pharmacist; 300 away\n"
                 "4. M\u00fchlstein \u2014 deliver Salt Barrel to Foreign Trader; 300 away\n"
                 "Total: 1100, in straight lines on the map (the save holds no roads)\n"
                 "Left out: 1 overdue quest\n");
}

TEST_F(RouteTest, ANameThatFitsNoPlaceOrSeveralIsRefused) {
  struct Case {
    std::string from;
    std::string err;
  };
  const Case kCases[] = {
      {"M\u00fchlstain", "no place is named 'M\u00fchlstain' (like it: M\u00fchlstein (slot 0))"},
      {"ostwei",
       "'ostwei' names 2 places: Ostweide (slot 3), Ostweiler (slot 4); give more of the name, "
       "or the slot number"},
      {"Nowhere Vale",
       "no place is named 'Nowhere Vale' in this save (--from takes a place's name or its slot "
       "number)"},
      {"6", "slot 6 holds no place in this save"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.from);
    for (const bool as_text : {true, false}) {
      std::vector<std::string> args = {"--from", c.from, "--format", "json"};
      if (as_text) args = {"--from", c.from, "--route"};
      const RunResult run = run_map(game_.path(), args);
      EXPECT_EQ(kExitUsage, run.status);
      EXPECT_EQ("", run.out);
      EXPECT_EQ("ridedov-map: " + c.err + "\n", run.err);
    }
  }
}

std::size_t count_of(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++n;
  }
  return n;
}

// The map and the page draw a leg for each stop, the page lists them, and nothing of it
// without --from.
TEST_F(RouteTest, TheMapDrawsTheRoute) {
  for (const std::string format : {"svg", "html"}) {
    SCOPED_TRACE(format);
    const std::string view = run_map(game_.path(), {"--format", format, "--from", "0"}).out;
    EXPECT_EQ(4u, count_of(view, "<line class=\"leg\""));
    // The page lists the stops under the map too.
    const bool listed =
        view.find(
            "<li data-stop=\"1\" data-slot=\"1\"><bdi>K\u00e4lberfurt</bdi> "
            "\u2014 return Copper Ewer to Pharmacist; 300 away</li>") != std::string::npos;
    EXPECT_EQ(format == "html", listed);
    EXPECT_EQ(0u, count_of(run_map(game_.path(), {"--format", format}).out, "<line class=\"leg\""));
  }
}

// With --from the JSON gains its route member after the places, and nothing else changes.
TEST_F(RouteTest, TheJsonHoldsTheRoute) {
  const std::string plain = run_map(game_.path(), {"--format", "json"}).out;
  const std::string routed = run_map(game_.path(), {"--format", "json", "--from", "muhl"}).out;
  const std::string member = ",\n  \"route\": {\"from\": 0, \"distance\": 1600, \"stops\": [";
  const std::size_t at = routed.find(member);
  ASSERT_NE(std::string::npos, at) << routed;
  EXPECT_EQ(plain, routed.substr(0, at) + routed.substr(routed.rfind("\n}")));
  const fixture::JsonValue doc = parse_map_json(routed);
  EXPECT_EQ(4u, doc["route"]["stops"].items.size());
  EXPECT_EQ("deliver Salt Barrel to Foreign Trader", doc["route"]["stops"][3]["text"].text);
}

}  // namespace
}  // namespace ridedov::cli
