// The page's way to the trip: the place a player names, where each quest sends the player and
// how far that is, and the route through the quests chosen, each the command line's own rule
// (report/place_search.h, report/trip.h) answered from the save's overview.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "boundary.h"
#include "game.h"
#include "map/escape.h"
#include "map/quest_index.h"
#include "map/route_json.h"
#include "report/place_search.h"
#include "report/route_text.h"
#include "report/trip.h"

using ridedov::web::overview_for;

namespace {

// Stands in a column where a quest has no such place or no distance to it.
constexpr std::uint32_t kNone = 0xFFFFFFFF;

}  // namespace

extern "C" {

// Returns 0 with empty output when there is no overview, 1 for a place found, 2 for an ambiguous
// name and 3 for an unknown one; the JSON is written for all but 0.
int ridedov_game_find_place(RidedovGame* game, const char* number, const char* typed) {
  game->output.clear();
  const ridedov::report::SaveOverview* overview = overview_for(*game, number);
  if (overview == nullptr) return 0;
  using ridedov::report::PlaceSearch;
  const PlaceSearch found =
      ridedov::report::find_place(overview->places, typed != nullptr ? typed : "");
  std::string& out = game->output;
  out = "{\"found\": ";
  // found.place is read only for kFound; the other outcomes write null and leave the caller the
  // candidates.
  out += found.outcome == PlaceSearch::kFound ? std::to_string(found.place->slot) : "null";
  out += ", \"fitting\": " + std::to_string(found.fitting) + ", \"candidates\": [";
  for (std::size_t i = 0; i < found.candidates.size(); ++i) {
    out += (i == 0 ? "" : ", ") + std::to_string(found.candidates[i]->slot);
  }
  out += "]}";
  switch (found.outcome) {
    case PlaceSearch::kFound:
      return 1;
    case PlaceSearch::kAmbiguous:
      return 2;
    case PlaceSearch::kUnknown:
      break;
  }
  return 3;
}

int ridedov_game_places_to_go(RidedovGame* game, const char* number, int from) {
  game->output.clear();
  const ridedov::report::SaveOverview* overview = overview_for(*game, number);
  if (overview == nullptr) return 0;
  const ridedov::report::MapPlace* start = ridedov::report::loaded_place(*overview, from);
  // table_order reads the overview held in the game, so it may be called only after overview_for
  // has succeeded.
  const std::vector<std::size_t>& order = game->table_order();
  const std::size_t count = order.size();
  // Four columns of one number a quest, one after the other.
  std::vector<std::uint32_t> columns(4 * count, kNone);
  for (std::size_t r = 0; r < count; ++r) {
    const std::vector<ridedov::report::PlaceToGo> places =
        ridedov::report::places_to_go(overview->quests[order[r]]);
    for (std::size_t k = 0; k < 2 && k < places.size(); ++k) {
      // The columns are first place, second place, distance to the first, distance to the second.
      // With 10 quests, row 3 has its second place at 1 * 10 + 3 = 13 and that place's distance at
      // 3 * 10 + 3 = 33.
      columns[k * count + r] = static_cast<std::uint32_t>(places[k].slot);
      const ridedov::report::MapPlace* place =
          ridedov::report::loaded_place(*overview, places[k].slot);
      // Without a loaded place at both ends the distance stays kNone, though the slot is still
      // given.
      if (start != nullptr && place != nullptr) {
        columns[(2 + k) * count + r] = static_cast<std::uint32_t>(
            ridedov::report::shown_distance(ridedov::report::place_distance(*start, *place)));
      }
    }
  }
  ridedov::map::append_u32_column(columns, &game->output);
  return 1;
}

int ridedov_game_map_route(RidedovGame* game, const char* number, int from,
                           const std::uint32_t* ranks, std::size_t count, int ticked,
                           int with_map) {
  game->output.clear();
  if (overview_for(*game, number) == nullptr) return 0;
  // Taken from the game because overview_for returns it const, and the route has to be set on it
  // below.
  ridedov::report::SaveOverview& overview = *game->overview;
  const std::vector<std::size_t>& order = game->table_order();
  ridedov::report::TripChoice choice;
  choice.from = from;
  choice.chosen_are_shown = ticked == 0;
  for (std::size_t i = 0; i < count; ++i) {
    // A rank is a row of the table order, not a quest's index: with order {7, 2, 5}, rank 1
    // chooses quest 2, and rank 9 is skipped.
    if (ranks[i] < order.size()) choice.chosen.push_back(order[ranks[i]]);
  }
  // Set on the overview itself so that append_figure, which takes nothing else, can draw the
  // route.
  overview.route =
      std::make_shared<const ridedov::report::Route>(ridedov::report::plan_trip(overview, choice));
  game->output = ridedov::map::route_json(overview, *overview.route);
  // NULs part the route's JSON, the array of lines and, if asked for, the map, which has one more
  // NUL before its legend. The output therefore has to be read by its length, not up to the first
  // NUL.
  game->output += '\0';
  // The route in the command line's words, line by line.
  game->output += '[';
  const std::vector<std::string> lines = ridedov::report::route_lines(overview, *overview.route);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) game->output += ", ";
    ridedov::map::json_string(lines[i], &game->output);
  }
  game->output += "]";
  if (with_map != 0) {
    game->output += '\0';
    ridedov::web::append_figure(overview, &game->output);
  }
  // The overview stays in the game for later calls, so the route is dropped here; otherwise a
  // later map of the same save would still show it.
  overview.route.reset();
  return 1;
}

}  // extern "C"
