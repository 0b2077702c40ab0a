#include "report/place_search.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace ridedov::report {
namespace {

MapPlace place(int slot, const char* name) {
  MapPlace p;
  p.slot = slot;
  std::strncpy(p.name.data(), name, p.name.size() - 1);
  return p;
}

TEST(FindPlace, NamesSlotsAndTheirCandidates) {
  // Stored names in the game's bytes: 0x81 is ü, 0x9A Ü, 0xE1 ß.
  const std::vector<MapPlace> places = {
      place(3, "M\x81hwald"),
      place(7,
            "Gro\xE1"
            "feld"),
      place(12, "Saltreach"),
      place(40, "Saltmarsh"),
      place(55, "Old Fen"),
      place(56, "OLD FEN"),
      place(130, ""),
      place(200, "M\x81hlbach"),
  };
  struct Case {
    const char* typed;
    PlaceSearch::Outcome outcome;
    std::vector<int> slots;  // the place found, or the candidates
  };
  const Case kCases[] = {
      {"Mühwald", PlaceSearch::kFound, {3}},
      {"MUHWALD", PlaceSearch::kFound, {3}},
      {"  mühwald ", PlaceSearch::kFound, {3}},
      {"Mu\u0308hwald", PlaceSearch::kFound, {3}},
      {"grossfeld", PlaceSearch::kFound, {7}},
      {"Großfeld", PlaceSearch::kFound, {7}},
      {"reach", PlaceSearch::kFound, {12}},  // the one name holding it
      {"12", PlaceSearch::kFound, {12}},
      {"130", PlaceSearch::kFound, {130}},
      {"place 130", PlaceSearch::kFound, {130}},  // a nameless place as every view names it
      {"old fen", PlaceSearch::kAmbiguous, {55, 56}},
      {"salt", PlaceSearch::kAmbiguous, {12, 40}},
      {"müh", PlaceSearch::kAmbiguous, {3, 200}},
      {"Muhwalt", PlaceSearch::kUnknown, {3}},         // one letter off
      {"Saltmarch", PlaceSearch::kUnknown, {40, 12}},  // the closest first
      {"Zzyzx", PlaceSearch::kUnknown, {}},
      {"131", PlaceSearch::kUnknown, {}},  // a slot the save did not load
      {"", PlaceSearch::kUnknown, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.typed);
    const PlaceSearch search = find_place(places, c.typed);
    EXPECT_EQ(c.outcome, search.outcome);
    std::vector<int> slots;
    if (search.place != nullptr) slots.push_back(search.place->slot);
    for (const MapPlace* p : search.candidates) slots.push_back(p->slot);
    EXPECT_EQ(c.slots, slots);
  }
}

TEST(FindPlace, ManyFittingPlacesAreCountedAndSomeNamed) {
  std::vector<MapPlace> places;
  for (int s = 0; s < 20; ++s) places.push_back(place(s, "Wick"));
  const PlaceSearch search = find_place(places, "wick");
  EXPECT_EQ(PlaceSearch::kAmbiguous, search.outcome);
  EXPECT_EQ(20u, search.fitting);
  EXPECT_EQ(kMostCandidates, search.candidates.size());
}

}  // namespace
}  // namespace ridedov::report
