/*
 * Turns a route into lines of UTF-8 text. route_lines builds the whole list, calling stop_text for
 * each stop, which in turn calls task_text for each task there. A route holds only place slots and
 * quest indexes, so names are looked up in the overview passed along with it. The indexes are used
 * unchecked and must fit that overview.
 */
#include "report/route_text.h"

#include <algorithm>
#include <cstring>

#include "report/place_name.h"
#include "text/cp437.h"

namespace ridedov::report {

namespace {

std::string count_text(long count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// A slot with no loaded place still gets a name, made from an empty name and the slot number.
std::string slot_name(const SaveOverview& overview, int slot) {
  const MapPlace* place = loaded_place(overview, slot);
  return place != nullptr ? shown_place_name(*place) : shown_place_name(std::string_view(), slot);
}

}  // namespace

std::string task_text(const QuestView& quest, TaskRole role) {
  // The length comes from strlen, so the item field must hold a NUL.
  std::string item = text::cp437_to_utf8({quest.item.data(), std::strlen(quest.item.data())});
  if (item.empty()) item = "the item";
  const std::string giver = text::cp437_to_utf8(quest.giver_name.c_str());
  switch (role) {
    case TaskRole::kPickUp:
      return "get " + item + " for " + giver;
    case TaskRole::kDeliver:
      return "deliver " + item + " to " + giver;
    case TaskRole::kGetHere:
      return "get " + item + " and deliver it to " + giver;
    case TaskRole::kReturn:
      return "return " + item + " to " + giver;
    case TaskRole::kHunt:
      // Leaves the switch for the return below, which also words any role not listed here.
      break;
  }
  return "hunt the robber knight for " + giver;
}

std::string stop_text(const SaveOverview& overview, const RouteStop& stop) {
  std::string text;
  for (const StopTask& task : stop.tasks) {
    if (!text.empty()) text += "; ";
    text += task_text(overview.quests[task.quest], task.role);
  }
  return text;
}

std::vector<std::string> route_lines(const SaveOverview& overview, const Route& route) {
  std::vector<std::string> lines;
  const std::string from = slot_name(overview, route.from);
  // A quest can appear at several stops, so the header counts distinct ones: stops with quests {3,
  // 5} and {5} sort to 3, 5, 5 and count as 2.
  std::vector<int> seen;
  for (const RouteStop& stop : route.stops)
    seen.insert(seen.end(), stop.quests.begin(), stop.quests.end());
  // std::unique drops only neighbouring repeats, so equal indexes must be brought together first.
  std::sort(seen.begin(), seen.end());
  const std::size_t quests =
      static_cast<std::size_t>(std::unique(seen.begin(), seen.end()) - seen.begin());
  if (route.stops.empty()) {
    lines.push_back("No quest to go to from " + from + ".");
  } else {
    lines.push_back("Route from " + from + ": " +
                    count_text(static_cast<long>(route.stops.size()), "stop", "stops") + ", " +
                    count_text(static_cast<long>(quests), "quest", "quests"));
  }
  for (std::size_t s = 0; s < route.stops.size(); ++s) {
    const RouteStop& stop = route.stops[s];
    std::string line = std::to_string(s + 1) + ". " + slot_name(overview, stop.place);
    if (!stop.again.empty()) line += " (" + stop.again + ")";
    line += " \u2014 " + stop_text(overview, stop) + "; " + std::to_string(stop.distance) + " away";
    lines.push_back(std::move(line));
  }
  if (!route.stops.empty()) {
    lines.push_back("Total: " + std::to_string(route.distance) +
                    ", in straight lines on the map (the save holds no roads)");
  }
  // Built even for a route without stops. One overdue quest and two off the map give "1 overdue
  // quest, 2 quests not on the map".
  std::string left_out;
  if (route.overdue_left_out > 0) {
    left_out = count_text(route.overdue_left_out, "overdue quest", "overdue quests");
  }
  if (route.off_map_left_out > 0) {
    if (!left_out.empty()) left_out += ", ";
    left_out += count_text(route.off_map_left_out, "quest", "quests") + " not on the map";
  }
  if (!left_out.empty()) lines.push_back("Left out: " + left_out);
  return lines;
}

}  // namespace ridedov::report
