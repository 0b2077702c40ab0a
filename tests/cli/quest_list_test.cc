// The quest listing: entry shapes, skipped records, giver names, destinations and dates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"
#include "world.h"

namespace ridedov::cli {
namespace {

// The save holds one event per shape, and the expected text lists them in event order. An event
// with item 0 becomes a Raubritter line; one with an item becomes a Get or a Return. Months count
// from 0 and days from 1, so start_date(5, 0, 1402) prints as 1402/01/05 and deadline(9, 11, 1403)
// as 1403/12/09. Event 1 has delivery place 50 but a dated deadline and is listed as a Return, so
// a delivery place alone does not make a Get.
TEST(QuestListing, EveryEntryShape) {
  TempDir dir;
  SaveBuilder save;
  add_landmarks(save);
  save.event(0)
      .giver(5)
      .item(1)
      .destination(3)
      .delivery_place(4)
      .start_date(5, 0, 1402)
      .deadline(0, 0, 1499);
  // Tag, first date, origin and the unnamed words play no part in the listing.
  save.event(1)
      .tag(3)
      .date_1(4, 4, 1399)
      .giver(10)
      .item(2)
      .destination(7)
      .delivery_place(50)
      .origin(51)
      .word(16, 77)
      .word(21, -9)
      .start_date(1, 2, 1401)
      .deadline(9, 11, 1403);
  // This deadline and the next one lie on either side of the year from which a quest counts as
  // having no limit: 1498 still prints "by 1498/02/28", while 1500 prints "no limit" and the start
  // date instead.
  save.event(2).giver(6).item(4).destination(12).start_date(1, 0, 1400).deadline(28, 1, 1498);
  save.event(3).giver(4).item(3).destination(8).start_date(20, 5, 1404).deadline(3, 3, 1500);
  save.event(4).giver(7).item(0).destination(9).start_date(1, 0, 1404).deadline(15, 3, 1405);
  // The delivery place is set but the item is 0, so the entry stays a one-line Raubritter quest
  // and Holt6 must not appear.
  save.event(5)
      .giver(8)
      .item(0)
      .destination(2)
      .delivery_place(6)
      .start_date(2, 10, 1400)
      .deadline(0, 0, 1499);
  save.event(6).giver(10).item(0).destination(1).start_date(7, 6, 1403).deadline(1, 1, 1600);
  write_game(dir.path(), save);
  // The output is compared as a whole, so the space that ends each "by" phrase before its line
  // break is part of the expectation.
  expect_run(dir.path(), {"5"},
             blank_header() +
                 "Get Copper Ewer from Holt3 (no limit from 1402/01/05)\n"
                 "Deliver to Pharmacist at Holt4\n\n"
                 "Return Salt Barrel to Mayor at Holt7 by 1403/12/09 \n\n"
                 "Return Silver Psalter to Meddici at Holt12 by 1498/02/28 \n\n"
                 "Return Woad Bale to Foreign Trader at Holt8 (no limit from 1404/06/20)\n\n"
                 "Raubritter Quest (Hanseatic League) - go to - Holt9 by 1405/04/15 \n\n"
                 "Raubritter Quest (Fuggar) - go to - Holt2 (no limit from 1400/11/02)\n\n"
                 "Raubritter Quest (Mayor) - go to - Holt1 (no limit from 1403/07/07)\n\n",
             kExitOk);
}

// Two things hide an event: a giver below 0, or a start year equal to the deadline year. Of the
// eight events only 4 and 6 pass both checks, and the expected text must hold just those two.
TEST(QuestListing, SkipsNegativeGiversAndEqualYears) {
  TempDir dir;
  SaveBuilder save;
  add_landmarks(save);
  save.event(0)
      .giver(-1)
      .item(1)
      .destination(3)
      .delivery_place(4)
      .start_date(1, 0, 1400)
      .deadline(0, 0, 1499);
  save.event(1).giver(-32768).item(0).destination(3).start_date(1, 0, 1400).deadline(0, 0, 1401);
  // Only the years are compared: the deadline is eleven months after the start, yet both fall in
  // 1410, so the event is skipped.
  save.event(2).giver(0).item(0).destination(5).start_date(1, 0, 1410).deadline(30, 11, 1410);
  // The year 1499 means no limit elsewhere, but the equal years still hide this event.
  save.event(3).giver(0).item(1).destination(5).start_date(1, 0, 1499).deadline(0, 0, 1499);
  save.event(4).giver(0).item(0).destination(6).start_date(1, 0, 1411).deadline(0, 0, 1499);
  save.event(5);  // all zero: years equal
  // The deadline lies before the start, 1411 against 1412. The years differ, which is enough for
  // the event to be listed.
  save.event(6).giver(3).item(0).destination(4).start_date(1, 0, 1412).deadline(31, 11, 1411);
  // Both reasons to skip apply at once: the giver is negative and the unset years are equal.
  save.event(7).giver(-1).item(0).destination(0);
  write_game(dir.path(), save);
  expect_run(dir.path(), {"5"},
             blank_header() +
                 "Raubritter Quest (Merchant) - go to - Holt6 (no limit from 1411/01/01)\n\n"
                 "Raubritter Quest (#3) - go to - Holt4 by 1411/12/31 \n\n",
             kExitOk);
}

// Givers with a name of their own print it, and the other numbers print as "#" and the number. The
// gaps at 1 to 3 and at 9 are covered as well as numbers past the last name, up to the largest
// signed 16-bit value.
TEST(QuestListing, GiverNames) {
  struct Case {
    int giver;
    const char* name;
  };
  const Case kCases[] = {
      {0, "Merchant"},       {1, "#1"},         {2, "#2"},         {3, "#3"},
      {4, "Foreign Trader"}, {5, "Pharmacist"}, {6, "Meddici"},    {7, "Hanseatic League"},
      {8, "Fuggar"},         {9, "#9"},         {10, "Mayor"},     {11, "#11"},
      {12, "#12"},           {99, "#99"},       {32767, "#32767"},
  };
  TempDir dir;
  SaveBuilder save;
  add_landmarks(save);
  std::string want = blank_header();
  // The event index runs on past the loop: the 15 cases fill events 0 to 14, and the Return and
  // Get quests below take 15 and 16. The expected text is built in the same order.
  int i = 0;
  for (const Case& c : kCases) {
    save.event(i++)
        .giver(c.giver)
        .item(0)
        .destination(0)
        .start_date(1, 0, 1400)
        .deadline(0, 0, 1499);
    want += std::string("Raubritter Quest (") + c.name +
            ") - go to - Holt0 (no limit from 1400/01/01)\n\n";
  }
  // A Return and a Get quest name their giver too.
  save.event(i++).giver(12).item(2).destination(1).start_date(1, 0, 1400).deadline(1, 0, 1401);
  want += "Return Salt Barrel to #12 at Holt1 by 1401/01/01 \n\n";
  // In a Get quest the giver is named in the second line, as the one to deliver to, and not beside
  // the place the item comes from.
  save.event(i++)
      .giver(9)
      .item(3)
      .destination(1)
      .delivery_place(2)
      .start_date(1, 0, 1400)
      .deadline(1, 0, 1499);
  want += "Get Woad Bale from Holt1 (no limit from 1400/01/01)\nDeliver to #9 at Holt2\n\n";
  write_game(dir.path(), save);
  expect_run(dir.path(), {"5"}, want, kExitOk);
}

// A destination above 91 is followed by its bearing from a landmark. Locations 92 and 93 share one
// position, yet both are described from Holt91, not from each other.
TEST(QuestListing, DestinationsAboveNinetyOneGetTheBearing) {
  TempDir dir;
  SaveBuilder save;
  add_landmarks(save);
  save.location(92, 150, 990, "Fenwick");
  save.location(93, 150, 990, "Eastermoor Landing");
  // 91 and 92 sit on either side of the limit. The 0 between the two bearings shows that a plain
  // name carries nothing over from the entry before, and -1 is below the limit, so it prints a
  // bare name.
  const int kDestinations[] = {91, 92, 0, 93, -1};
  int i = 0;
  for (int destination : kDestinations) {
    save.event(i++)
        .giver(10)
        .item(0)
        .destination(destination)
        .start_date(1, 0, 1400)
        .deadline(0, 0, 1499);
  }
  // Location -1's name field lies 20 bytes before location record 0 (in the last event).
  save.poke(save.location_offset(0) - 20, text_bytes(std::string("Nowhere\0", 8)));
  write_game(dir.path(), save);
  expect_run(dir.path(), {"5"},
             blank_header() +
                 "Raubritter Quest (Mayor) - go to - Holt91 (no limit from 1400/01/01)\n\n"
                 "Raubritter Quest (Mayor) - go to - Fenwick (S of Holt91) (no limit from "
                 "1400/01/01)\n\n"
                 "Raubritter Quest (Mayor) - go to - Holt0 (no limit from 1400/01/01)\n\n"
                 "Raubritter Quest (Mayor) - go to - Eastermoor Landing (S of Holt91) (no limit "
                 "from 1400/01/01)\n\n"
                 "Raubritter Quest (Mayor) - go to - Nowhere (no limit from 1400/01/01)\n\n",
             kExitOk);
}

// The year is padded with spaces to four places and the month and day with zeros to two; wider
// values are printed whole. Nothing is clamped: month -2 prints as -1 and month -1 as 00. Start
// and deadline years differ in every case, or the event would be skipped.
TEST(QuestListing, DatePhrases) {
  struct Case {
    int start_day, start_month, start_year;
    int day, month, year;
    // Either the deadline or the start date is printed, not both: a deadline of 8, 8, 1501 leaves
    // no trace in the last case, which shows only its start.
    const char* phrase;
  };
  const Case kCases[] = {
      {1, 0, 998, 5, 0, 999, "by  999/01/05 "},
      {1, 0, 1399, 31, 11, 1400, "by 1400/12/31 "},
      {1, 0, 1399, 5, 32767, 1400, "by 1400/32768/05 "},  // month + 1 in int
      {1, 0, 1399, -3, -2, 1400, "by 1400/-1/-3 "},
      {1, 0, 1497, 0, 0, 1498, "by 1498/01/00 "},
      {1, 0, 1, 1, 0, 0, "by    0/01/01 "},
      {1, 0, 0, 1, 0, -5, "by   -5/01/01 "},
      {1, 0, 0, 1, 0, -32768, "by -32768/01/01 "},
      {9, 8, 7, 0, 0, 1499, "(no limit from    7/09/09)"},
      {-1, -1, -1, 0, 0, 1499, "(no limit from   -1/00/-1)"},
      {12, 32767, 20000, 0, 0, 32767, "(no limit from 20000/32768/12)"},
      {3, 11, 1400, 8, 8, 1501, "(no limit from 1400/12/03)"},
  };
  TempDir dir;
  SaveBuilder save;
  add_landmarks(save);
  std::string want = blank_header();
  int i = 0;
  for (const Case& c : kCases) {
    save.event(i++)
        .giver(10)
        .item(0)
        .destination(0)
        .start_date(c.start_day, c.start_month, c.start_year)
        .deadline(c.day, c.month, c.year);
    want += std::string("Raubritter Quest (Mayor) - go to - Holt0 ") + c.phrase + "\n\n";
  }
  write_game(dir.path(), save);
  expect_run(dir.path(), {"5"}, want, kExitOk);
}

TEST(QuestListing, NamesEndAtTheirFieldWhenTheyHaveNoNul) {
  TempDir dir;
  SaveBuilder save;
  add_landmarks(save);
  save.location(44, 450, 450, "Brightwater Crossing");  // 20 bytes, no NUL
  // These bytes come directly after the full 20-byte name. Reading on to the next NUL would put
  // "JUNK" into the listing.
  save.poke(save.written_location_offset(45), text_bytes("JUNK"));
  save.event(0).giver(10).item(1).destination(44).start_date(1, 0, 1400).deadline(1, 0, 1401);
  ItemListBuilder items = standard_items();
  const std::string k46 = "Great Chalice of the Seven Abbeys of Lower Tor";
  // The name has to keep this exact length for the case to mean anything, so a rewording that
  // changes it stops the test here.
  ASSERT_EQ(46u, k46.size());
  items.item(1, k46);
  write_game(dir.path(), save, items);
  expect_run(
      dir.path(), {"5"},
      blank_header() + "Return " + k46 + " to Mayor at Brightwater Crossing by 1401/01/01 \n\n",
      kExitOk);
}

}  // namespace
}  // namespace ridedov::cli
