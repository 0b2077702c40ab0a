#include "map/route_drawing.h"

#include <algorithm>
#include <vector>

#include "map/appender.h"
#include "map/escape.h"
#include "map/style.h"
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
  piece.number(route.from) << "\">\n<g class=\"legs\" fill=\"none\" stroke=\"" << kInkColour
                           << "\" stroke-width=\"2.5\" stroke-opacity=\"0.6\" "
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
    piece.tenths(middle.y) << "\" r=\"7\" fill=\"" << kPaperColour << "\" stroke=\"" << kInkColour
                           << "\"/><text x=\"";
    piece.tenths(middle.x) << "\" y=\"";
    piece.tenths(middle.y + 32) << "\" fill=\"" << kInkColour << "\">";
    piece.number(leg.stop) << "</text></g>\n";
  }
  piece << "</g>\n</g>\n";
}

}  // namespace ridedov::map
