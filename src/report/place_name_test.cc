/*
 * Pins down the shown form of names: cut at the first NUL, converted from CP437, and replaced by
 * the slot's number when empty. The second test takes the same rule through the overloads for
 * places and for a quest's landmark.
 */
#include "report/place_name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace ridedov::report {
namespace {

TEST(PlaceName, WholeNameInUtf8OrTheSlotsNumber) {
  struct Case {
    std::string stored;
    int slot;
    const char* shown;
  };
  const Case cases[] = {
      {"Tarnby", 5, "Tarnby"},
      {"Skelderwick Bay Road", 3, "Skelderwick Bay Road"},  // all 20 bytes, nothing cut
      {"T\x94rn\nby", 7,
       "T\xC3\xB6rn\xE2\x97\x99"
       "by"},  // CP437 glyphs, 0x0A as its glyph
      {"", 130, "place 130"},
      {std::string("\0Ghost", 6), -3, "place -3"},  // the name ends at its first NUL
      {" ", 9, " "},                                // a blank is a stored name still
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(c.shown, shown_place_name(c.stored, c.slot));
  }
}

TEST(PlaceName, PlacesAndTheLandmarkOfAQuest) {
  PlaceRef unnamed;
  unnamed.slot = 200;
  EXPECT_EQ("place 200", shown_place_name(unnamed));
  MapPlace place;
  place.slot = 4;
  // The 19 bytes are the 18 of the text and its NUL.
  std::copy_n("Gullhaven Crossing", 19, place.name.begin());
  EXPECT_EQ("Gullhaven Crossing", shown_place_name(place));

  QuestView quest;
  quest.landmark_slot = 12;
  std::copy_n("Gullhaven Crossing", 19, quest.landmark_full_name.begin());
  // The landmark's name and slot are already set here, so the empty result comes from has_bearing
  // alone.
  EXPECT_EQ("", shown_landmark_name(quest)) << "no bearing, no landmark";
  quest.has_bearing = true;
  EXPECT_EQ("Gullhaven Crossing", shown_landmark_name(quest));
  // A NUL in front ends the name at once, though the other letters still follow it, so the slot's
  // number is shown.
  quest.landmark_full_name[0] = '\0';
  EXPECT_EQ("place 12", shown_landmark_name(quest));
}

}  // namespace
}  // namespace ridedov::report
