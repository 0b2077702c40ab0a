/*
 * Turns the text given to --from into a place's slot, and prints a planned route as text.
 * find_from_place comes first, as the route is planned from its slot; when the search finds no
 * single place, it tells from_refusal's words on err and returns false. print_route then writes
 * the finished lines and returns the exit status.
 */
#include "driver/route_output.h"

#include <cstring>
#include <vector>

#include "driver/exit_codes.h"
#include "driver/view_output.h"
#include "platform/desktop.h"
#include "platform/text_output.h"
#include "report/place_name.h"
#include "report/route_text.h"

namespace ridedov::driver {

namespace {

// "Mühwald (slot 3), Saltreach (slot 12)".
std::string named_places(const std::vector<const report::MapPlace*>& places) {
  std::string text;
  for (const report::MapPlace* place : places) {
    if (!text.empty()) text += ", ";
    text += report::shown_place_name(*place) + " (slot " + std::to_string(place->slot) + ")";
  }
  return text;
}

}  // namespace

std::string from_refusal(const std::string& typed, const report::PlaceSearch& search) {
  if (search.outcome == report::PlaceSearch::kAmbiguous) {
    std::string text = "'" + typed + "' names " + std::to_string(search.fitting) +
                       " places: " + named_places(search.candidates);
    // The candidates may be fewer than the places that fit: with 7 fitting and 5 listed, the text
    // adds "and 2 more". The test also keeps the unsigned subtraction from wrapping.
    if (search.fitting > search.candidates.size()) {
      text += " and " + std::to_string(search.fitting - search.candidates.size()) + " more";
    }
    return text + "; give more of the name, or the slot number";
  }
  // Digits alone are answered as a slot number. The empty text is ruled out first, because
  // find_first_not_of returns npos for it as well.
  if (!typed.empty() && typed.find_first_not_of("0123456789") == std::string::npos) {
    return "slot " + typed + " holds no place in this save";
  }
  std::string text = "no place is named '" + typed + "'";
  if (!search.candidates.empty())
    return text + " (like it: " + named_places(search.candidates) + ")";
  return text + " in this save (--from takes a place's name or its slot number)";
}

bool find_from_place(const report::SaveOverview& overview, const std::string& typed, int* slot,
                     std::FILE* err) {
  const report::PlaceSearch search = report::find_place(overview.places, typed);
  if (search.outcome == report::PlaceSearch::kFound) {
    *slot = search.place->slot;
    return true;
  }
  print_message(err, from_refusal(typed, search));
  return false;
}

int print_route(const report::SaveOverview& overview, const report::Route& route, std::FILE* out,
                std::FILE* err) {
  const std::vector<std::string> lines = report::route_lines(overview, route);
  std::string error;
  // On a terminal each line goes out as a message line, and the first failure ends the printing;
  // elsewhere the lines are joined and written in one call, each ended by a newline.
  if (platform::is_terminal(out)) {
    for (const std::string& line : lines) {
      const int failure = platform::write_message_line(out, line);
      if (failure != 0) {
        print_message(err,
                      "cannot write to standard output: " + std::string(std::strerror(failure)));
        return kExitFailure;
      }
    }
    return kExitOk;
  }
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  if (write_stream(out, text, &error)) return kExitOk;
  print_message(err, "cannot write to standard output: " + error);
  return kExitFailure;
}

}  // namespace ridedov::driver
