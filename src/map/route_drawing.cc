#include "map/route_drawing.h"

#include <algorithm>
#include <vector>

#include "map/appender.h"
#include "map/escape.h"
#include "map/style.h"
#include "report/place_name.h"
#include "report/route_text.h"

namespace ridedov::map {

namespace {

// Where the layout drew the slot's dot; false for a slot it drew none for.
bool dot_of(const MapLayout& map, int slot, Point* dot) {
  const auto found =
      std::lower_bound(map.places.begin(), map.places.end(), slot,
                       [](const PlaceMark& mark, int s) { return mark.place->slot < s; });
  if (found == map.places.end() || found->place->slot != slot) return false;
  *dot = found->dot;
  return true;
}

struct Leg {
  int stop;  // from 1
  int slot;
  Point from, to;
  std::string title;
};

}  // namespace

void append_route_drawing(const report::SaveOverview& overview, const report::Route& route,
                          const MapLayout& map, std::string* out) {
  Point at;
  if (!dot_of(map, route.from, &at)) return;
  // The stops' lines as the command line prints them: the first line names the start.
  const std::vector<std::string> lines = report::route_lines(overview, route);
  std::vector<Leg> legs;
  for (std::size_t s = 0; s < route.stops.size(); ++s) {
    Point to;
    if (!dot_of(map, route.stops[s].place, &to)) continue;
    legs.push_back({static_cast<int>(s) + 1, route.stops[s].place, at, to, lines[s + 1]});
    at = to;
  }
  Appender piece(out);
  piece << "<g id=\"route\" data-from=\"";
  // The legs in the text's colour, which a page's dark style turns light; the discs a dark
  // grey with white numbers, which read on either paper.
  piece.number(route.from) << "\">\n<g class=\"legs\" fill=\"none\" stroke=\"currentColor\" "
                              "stroke-width=\"2.5\" stroke-opacity=\"0.6\" "
                              "stroke-linecap=\"round\">\n";
  for (const Leg& leg : legs) {
    piece << "<line class=\"leg\" data-stop=\"";
    piece.number(leg.stop) << "\" data-slot=\"";
    piece.number(leg.slot) << "\" x1=\"";
    piece.tenths(leg.from.x) << "\" y1=\"";
    piece.tenths(leg.from.y) << "\" x2=\"";
    piece.tenths(leg.to.x) << "\" y2=\"";
    piece.tenths(leg.to.y) << "\"><title>";
    xml_text(leg.title, &piece.settled());
    piece << "</title></line>\n";
  }
  piece << "</g>\n<g class=\"leg-numbers\" font-size=\"9\" font-weight=\"bold\" "
           "text-anchor=\"middle\">\n";
  for (const Leg& leg : legs) {
    const Point middle{(leg.from.x + leg.to.x) / 2, (leg.from.y + leg.to.y) / 2};
    piece << "<g class=\"leg-number\" data-stop=\"";
    piece.number(leg.stop) << "\"><circle cx=\"";
    piece.tenths(middle.x) << "\" cy=\"";
    // Wider for a number of more digits, so that it stays inside.
    const Tenths radius = leg.stop < 10 ? 70 : leg.stop < 100 ? 85 : 105;
    piece.tenths(middle.y) << "\" r=\"";
    piece.tenths(radius) << "\" fill=\"" << kLeaderColour << "\" stroke=\"" << kMarkerInkColour
                         << "\"/><text x=\"";
    piece.tenths(middle.x) << "\" y=\"";
    piece.tenths(middle.y + 32) << "\" fill=\"" << kMarkerInkColour << "\">";
    piece.number(leg.stop) << "</text></g>\n";
  }
  piece << "</g>\n</g>\n";
}

void append_route_list(const report::SaveOverview& overview, const report::Route& route,
                       std::string* out) {
  const std::vector<std::string> lines = report::route_lines(overview, route);
  const report::MapPlace* from = report::loaded_place(overview, route.from);
  *out += "<section class=\"route\" aria-labelledby=\"route-title\">\n<h2 id=\"route-title\">";
  *out += "Route from <bdi>";
  if (from != nullptr) xml_text(report::shown_place_name(*from), out);
  *out += "</bdi></h2>\n<p class=\"note\">";
  // The first line's count of stops and quests after the start's name, then the lines after
  // the stops: the total, and what was left out, if anything.
  if (!route.stops.empty()) {
    xml_text(lines[0].substr(lines[0].rfind(": ") + 2), out);
    *out += ". ";
  }
  for (std::size_t l = route.stops.size() + 1; l < lines.size(); ++l) {
    xml_text(lines[l], out);
    *out += l + 1 < lines.size() ? ". " : ".";
  }
  if (route.stops.empty()) {
    *out += "No quest to go to.</p>\n</section>\n";
    return;
  }
  *out +=
      " On the map each leg is a line from the stop before, its stop's number in a grey disc "
      "on it.</p>\n<ol class=\"route-stops\">\n";
  for (std::size_t s = 0; s < route.stops.size(); ++s) {
    const report::RouteStop& stop = route.stops[s];
    const report::MapPlace* place = report::loaded_place(overview, stop.place);
    *out += "<li data-stop=\"" + std::to_string(s + 1) + "\" data-slot=\"" +
            std::to_string(stop.place) + "\"><bdi>";
    if (place != nullptr) xml_text(report::shown_place_name(*place), out);
    *out += "</bdi>";
    if (!stop.again.empty()) {
      *out += " (";
      xml_text(stop.again, out);
      *out += ')';
    }
    *out += " \u2014 ";
    xml_text(report::stop_text(overview, stop), out);
    *out += "; " + std::to_string(stop.distance) + " away</li>\n";
  }
  *out += "</ol>\n</section>\n";
}

}  // namespace ridedov::map
