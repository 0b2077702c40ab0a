// The route drawn on the map, numbered legs from the start's dot to each stop's in the
// picture's coordinates the layout gave the places, and listed on the page under it.
#ifndef RIDEDOV_MAP_ROUTE_DRAWING_H_
#define RIDEDOV_MAP_ROUTE_DRAWING_H_

#include <string>

#include "map/map_layout.h"
#include "report/quest_view.h"
#include "report/trip.h"

namespace ridedov::map {

/// Appends the route's group, <g id="route">: for each stop a line from the dot before
/// (the start's, for the first) to its own, class "leg", with data-stop (1 for the first) and
/// data-slot, titled with the stop's line as the command line prints it; then each stop's
/// number in a disc at the middle of its leg (at the place, for a leg of no length), class
/// "leg-number" with data-stop. A stop whose place the layout drew no dot for is left out.
void append_route_drawing(const report::SaveOverview& overview, const report::Route& route,
                          const MapLayout& map, std::string* out);

/// Appends the route as the page lists it, under the map: <section class="route"> with a
/// heading naming the start, a note of the stops, quests and total (and what was left out),
/// how the map draws it, and an ordered list of the stops, each <li data-stop data-slot> with
/// the place, the reason of a second visit, what is done there and the leg's distance.
void append_route_list(const report::SaveOverview& overview, const report::Route& route,
                       std::string* out);

}  // namespace ridedov::map

#endif  // RIDEDOV_MAP_ROUTE_DRAWING_H_
