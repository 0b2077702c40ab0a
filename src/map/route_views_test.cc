// The route in the views: the JSON's member and the map's numbered legs.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "map/appender.h"
#include "map/map_layout.h"
#include "map/render.h"
#include "map/route_drawing.h"
#include "map/route_json.h"
#include "report/trip.h"
#include "support/json_value.h"
#include "support/map_json.h"
#include "support/overview.h"

namespace ridedov::map {
namespace {

using fixture::JsonValue;

// From Aldermoor: the barrel fetched at Old Quarry and delivered back at Aldermoor, then the
// copper ewer taken back to Tarnby.
report::SaveOverview routed_world() {
  fixture::SaveBuilder save = fixture::map_world();
  // The event index is the quest number the route's stops carry: 0 is the ewer, handed over at
  // slot 2; 1 is the barrel, fetched at slot 100 and delivered at slot 0.
  save.event(0).giver(5).item(1).destination(2).start_date(1, 0, 1400).deadline(1, 8, 1421);
  save.event(1).giver(0).item(2).destination(100).delivery_place(0).start_date(1, 0, 1400);
  save.event(1).deadline(0, 0, 1499);
  fixture::ItemListBuilder items;
  items.item(1, "Copper Ewer").item(2, "Salt Barrel");
  report::SaveOverview overview = fixture::overview_from(save, items);
  // The trip is planned from the finished overview and only then attached to it; the leading 0 is
  // the slot it starts from.
  overview.route =
      std::make_shared<const report::Route>(report::plan_trip(overview, {0, {}, false}));
  return overview;
}

TEST(RouteJson, TheRouteMemberStopByStop) {
  const report::SaveOverview overview = routed_world();
  JsonValue doc;
  std::string error;
  // Fatal on a parse error, since every check below reads the parsed document.
  ASSERT_TRUE(fixture::parse_json(route_json(overview, *overview.route), &doc, &error)) << error;
  const JsonValue& route = doc;
  EXPECT_EQ(0, route["from"].number);
  // Out to the quarry, back, and on to Tarnby: 1082, the sum of the three stops' distances.
  EXPECT_EQ(391 + 391 + 300, route["distance"].number);
  EXPECT_EQ(0, route["overdue_left_out"].number);
  EXPECT_EQ(0, route["off_map_left_out"].number);
  struct Stop {
    int place;
    std::vector<int> quests;
    int distance;
    const char* text;
  };
  // Quest 1 stands in two stops, as fetching and delivering are separate visits; slot 0 is both
  // the start and the second stop.
  const Stop kStops[] = {{100, {1}, 391, "get Salt Barrel for Merchant"},
                         {0, {1}, 391, "deliver Salt Barrel to Merchant"},
                         {2, {0}, 300, "return Copper Ewer to Pharmacist"}};
  // Fatal on a mismatch, because the loop indexes the parsed stops by the expected count.
  ASSERT_EQ(std::size(kStops), route["stops"].items.size());
  for (std::size_t s = 0; s < std::size(kStops); ++s) {
    SCOPED_TRACE(s);
    const JsonValue& stop = route["stops"][s];
    EXPECT_EQ(kStops[s].place, stop["place"].number);
    std::vector<int> quests;
    for (const JsonValue& q : stop["quests"].items) quests.push_back(static_cast<int>(q.number));
    EXPECT_EQ(kStops[s].quests, quests);
    EXPECT_EQ(kStops[s].distance, stop["distance"].number);
    EXPECT_EQ(kStops[s].text, stop["text"].text);
    // Coming back to the start at stop 2 gives no reason for a second visit, so the member is null
    // there too.
    EXPECT_TRUE(stop["again"].is_null());
  }
}

TEST(RouteJson, NoMemberWithoutARoute) {
  report::SaveOverview overview = routed_world();
  // Without a route the document must lack the member altogether; a null value would still be
  // counted here.
  overview.route = nullptr;
  EXPECT_EQ(0u, fixture::map_json_of(overview).members.count("route"));
}

// Counts overlapping matches too, since each search resumes one character after the last hit: "aa"
// occurs twice in "aaa".
std::size_t count_of(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++n;
  }
  return n;
}

// Each leg from the dot the layout gave the place before to the stop's own, its number at the
// middle; the page embeds the same drawing.
TEST(RouteDrawing, NumberedLegsFromDotToDot) {
  const report::SaveOverview overview = routed_world();
  // Laid out from the same overview that render_svg gets below, so the dots found here can be
  // compared with the coordinates in its output.
  const MapLayout map = lay_out_map(overview, quest_table(overview), true);
  const auto dot = [&](int slot) {
    for (const PlaceMark& mark : map.places) {
      if (mark.place->slot == slot) return mark.dot;
    }
    // A non-fatal failure, as the lambda has to return a Point; the test then carries on with a
    // default one.
    ADD_FAILURE() << "no dot for slot " << slot;
    return Point{};
  };
  std::string svg;
  render_svg(overview, &svg);
  // The start followed by the three stops, so the leg to stop n runs from slots[n - 1] to
  // slots[n]: stop 2 goes from slot 100 back to slot 0.
  const int slots[] = {0, 100, 0, 2};
  for (int stop = 1; stop <= 3; ++stop) {
    SCOPED_TRACE(stop);
    const Point from = dot(slots[stop - 1]);
    const Point to = dot(slots[stop]);
    // Built with the same Appender calls as the drawing, so numbers are formatted alike; the inner
    // block ends the Appender's life before the string is read.
    std::string line;
    {
      Appender a(&line);
      a << "<line class=\"leg\" data-stop=\"";
      a.number(stop) << "\" data-slot=\"";
      a.number(slots[stop]) << "\" x1=\"";
      a.tenths(from.x) << "\" y1=\"";
      a.tenths(from.y) << "\" x2=\"";
      a.tenths(to.x) << "\" y2=\"";
      a.tenths(to.y) << "\"><title>";
      // The expected text ends after the stop's number; the rest of a title is checked once, for
      // the first leg, below.
      a.number(stop) << ". ";
    }
    EXPECT_EQ(1u, count_of(svg, line)) << line;
    std::string number;
    {
      Appender a(&number);
      a << "<g class=\"leg-number\" data-stop=\"";
      a.number(stop) << "\"><circle cx=\"";
      // Halved as append_route_drawing does it, so any rounding agrees. Legs 1 and 2 join the same
      // two dots and share this middle; only data-stop tells their discs apart.
      a.tenths((from.x + to.x) / 2) << "\" cy=\"";
      a.tenths((from.y + to.y) / 2) << "\"";
    }
    EXPECT_EQ(1u, count_of(svg, number)) << number;
  }
  // The loop finds the expected legs; this total rules out extra ones.
  EXPECT_EQ(3u, count_of(svg, "<line class=\"leg\""));
  EXPECT_NE(std::string::npos,
            svg.find("<title>1. Old Quarry \u2014 get Salt Barrel for Merchant; 391 away</title>"));
  std::string html;
  render_html(overview, &html);
  EXPECT_EQ(3u, count_of(html, "<line class=\"leg\""));

  // Clearing the copy's pointer leaves the original overview's route in place.
  report::SaveOverview without = overview;
  without.route = nullptr;
  std::string plain;
  render_svg(without, &plain);
  EXPECT_EQ(std::string::npos, plain.find("id=\"route\""));
}

// Compares the whole section, so wording, order and line breaks are all fixed here. The note says
// 3 stops but 2 quests because the barrel takes two stops, and no bracketed reason follows a place
// as no stop has one.
TEST(RouteList, TheStopsInOrderUnderTheMap) {
  const report::SaveOverview overview = routed_world();
  std::string list;
  append_route_list(overview, *overview.route, &list);
  EXPECT_EQ(
      "<section class=\"route\" aria-labelledby=\"route-title\">\n"
      "<h2 id=\"route-title\">Route from <bdi>Aldermoor</bdi></h2>\n"
      "<p class=\"note\">3 stops, 2 quests. Total: 1082, in straight lines on the map (the save "
      "holds no roads). On the map each leg is a line from the stop before, its stop's number "
      "in a grey disc on it.</p>\n<ol class=\"route-stops\">\n"
      "<li data-stop=\"1\" data-slot=\"100\"><bdi>Old Quarry</bdi> \u2014 get Salt Barrel for "
      "Merchant; 391 away</li>\n"
      "<li data-stop=\"2\" data-slot=\"0\"><bdi>Aldermoor</bdi> \u2014 deliver Salt Barrel to "
      "Merchant; 391 away</li>\n"
      "<li data-stop=\"3\" data-slot=\"2\"><bdi>Tarnby</bdi> \u2014 return Copper Ewer to "
      "Pharmacist; 300 away</li>\n</ol>\n</section>\n",
      list);
}

}  // namespace
}  // namespace ridedov::map
