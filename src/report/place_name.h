// A place's name as every view shows it (the map's labels and titles, the table, the JSON, the
// page): the whole stored name in UTF-8, and for a slot without a name its number. The console
// listing keeps its own fields: a landmark's 10 characters there are its column, not its name.
#ifndef RIDEDOV_REPORT_PLACE_NAME_H_
#define RIDEDOV_REPORT_PLACE_NAME_H_

#include <string>
#include <string_view>

#include "report/quest_view.h"

namespace ridedov::report {

/// The stored name's bytes up to its first NUL as CP437 glyphs in UTF-8; an empty name gives
/// "place " and the slot's number ("place 130"), so no view shows a blank.
std::string shown_place_name(std::string_view stored_name, int slot);
/// The same appended to *out.
void append_shown_place_name(std::string_view stored_name, int slot, std::string* out);

/// shown_place_name of the place's name and slot.
std::string shown_place_name(const PlaceRef& place);
std::string shown_place_name(const MapPlace& place);

/// The shown name of the quest's nearest landmark, whole (not cut to the listing's 10
/// characters); empty when the quest has no bearing.
std::string shown_landmark_name(const QuestView& quest);

}  // namespace ridedov::report

#endif  // RIDEDOV_REPORT_PLACE_NAME_H_
