// ridedov-map's --from and --route: the place --from names, found in the loaded save or
// refused with the places it may have meant, and the route printed as text.
#ifndef RIDEDOV_DRIVER_ROUTE_OUTPUT_H_
#define RIDEDOV_DRIVER_ROUTE_OUTPUT_H_

#include <cstdio>
#include <string>

#include "report/place_search.h"
#include "report/quest_view.h"
#include "report/trip.h"

namespace ridedov::driver {

/// The slot of the place `typed` names among the overview's places (report::find_place).
/// False when it names none or several: the message, with the places meant named, is then
/// printed to err.
bool find_from_place(const report::SaveOverview& overview, const std::string& typed, int* slot,
                     std::FILE* err);

/// The words of a refused --from, without the program's name: "no place is named 'Muhwalt'
/// (like it: Mühwald, slot 3)", "'salt' names 2 places: Saltreach (slot 12), Saltmarsh (slot
/// 40); give more of the name, or the slot number", "slot 131 holds no place in this save".
std::string from_refusal(const std::string& typed, const report::PlaceSearch& search);

/// The route's lines (report::route_lines) on standard output, in UTF-8; on a terminal as
/// its messages are shown there. Returns the exit status, a failure printed to err.
int print_route(const report::SaveOverview& overview, const report::Route& route, std::FILE* out,
                std::FILE* err);

}  // namespace ridedov::driver

#endif  // RIDEDOV_DRIVER_ROUTE_OUTPUT_H_
