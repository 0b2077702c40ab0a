// The JSON document's `route` member: the route from the place --from names through the
// quests, stop by stop (doc/ridedov-map-json.md).
#ifndef RIDEDOV_MAP_ROUTE_JSON_H_
#define RIDEDOV_MAP_ROUTE_JSON_H_

#include <string>

#include "report/quest_view.h"
#include "report/trip.h"

namespace ridedov::map {

/// The member's value, an object on lines of its own indented as the document's members are:
/// `from`, `distance`, `stops` (each `place`, `quests`, `distance`, `text`, `again`), and the
/// quests left out, `overdue_left_out` and `off_map_left_out`.
std::string route_json(const report::SaveOverview& overview, const report::Route& route);

}  // namespace ridedov::map

#endif  // RIDEDOV_MAP_ROUTE_JSON_H_
