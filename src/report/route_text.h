// A route in words, as the command line prints it: one stop a line, each quest's task there
// as the board words it ("return Tin of clove oil to Pharmacist"), then the total.
#ifndef RIDEDOV_REPORT_ROUTE_TEXT_H_
#define RIDEDOV_REPORT_ROUTE_TEXT_H_

#include <string>
#include <vector>

#include "report/quest_view.h"
#include "report/trip.h"

namespace ridedov::report {

/// One task in words, in lower case (UTF-8): "get Silver comb for Miller", "deliver Silver
/// comb to Miller", "get Silver comb and deliver it to Miller", "return Tin of clove oil to
/// Pharmacist", "hunt the robber knight for Miller"; "the item" for an empty item name.
std::string task_text(const QuestView& quest, TaskRole role);

/// The tasks of a stop in words, joined by "; ".
std::string stop_text(const SaveOverview& overview, const RouteStop& stop);

/// The lines of the route, each without its line break: "Route from Mühwald: 3 stops, 4
/// quests", then one line a stop ("1. Saltreach — return Tin of clove oil to Pharmacist; 42
/// away", a second visit with its reason in parentheses after the place), then the total
/// with the note that distances are straight lines on the map, then, when quests were left
/// out, how many and why. A route without stops says so in its first line.
std::vector<std::string> route_lines(const SaveOverview& overview, const Route& route);

}  // namespace ridedov::report

#endif  // RIDEDOV_REPORT_ROUTE_TEXT_H_
