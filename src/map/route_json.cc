/*
 * Writes a planned route as JSON text by appending to one string in document order, with stop
 * wording taken from report::stop_text and free text passed through json_string.
 */
#include "map/route_json.h"

#include "map/escape.h"
#include "report/route_text.h"

namespace ridedov::map {

std::string route_json(const report::SaveOverview& overview, const report::Route& route) {
  std::string out = "{\"from\": " + std::to_string(route.from) +
                    ", \"distance\": " + std::to_string(route.distance) + ", \"stops\": [";
  for (std::size_t s = 0; s < route.stops.size(); ++s) {
    const report::RouteStop& stop = route.stops[s];
    // The separator goes before each stop but the first, so no comma trails the last.
    out += s == 0 ? "\n    {\"place\": " : ",\n    {\"place\": ";
    out += std::to_string(stop.place) + ", \"quests\": [";
    for (std::size_t q = 0; q < stop.quests.size(); ++q) {
      if (q > 0) out += ", ";
      out += std::to_string(stop.quests[q]);
    }
    out += "], \"distance\": " + std::to_string(stop.distance) + ", \"text\": ";
    json_string(report::stop_text(overview, stop), &out);
    out += ", \"again\": ";
    // An empty reason becomes null, not "".
    if (stop.again.empty()) {
      out += "null";
    } else {
      json_string(stop.again, &out);
    }
    out += "}";
  }
  // With no stops the array closes at once, as [].
  out += route.stops.empty() ? "]" : "\n  ]";
  out += ", \"overdue_left_out\": " + std::to_string(route.overdue_left_out) +
         ", \"off_map_left_out\": " + std::to_string(route.off_map_left_out) + "}";
  return out;
}

}  // namespace ridedov::map
