// Damaged saves and item lists, one fixture per row with the exact report it gives: files cut
// at every boundary, counts out of step with the records, numbers that point outside their
// files, names that fill their fields, empty files. A position outside a file reads as zero.
#include <gtest/gtest.h>

#include <algorithm>
#include <exception>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "harness.h"
#include "views.h"
#include "world.h"

namespace ridedov::cli {
namespace {

// One damaged fixture and the text expected from it. The builders are held by value, so a row
// keeps its own save and item list, and several rows can start from the same fixture without
// affecting each other.
struct Row {
  std::string name;
  SaveBuilder save;
  ItemListBuilder items;
  std::string plain;  // the whole output of "ridedov 5"
  // What "ridedov 5 v" prints before the plain output; none where the dump shows nothing more.
  std::optional<std::string> dump;
};

// Each row gets a fresh folder, so no file of an earlier row can be picked up. Damage is not an
// error here: both runs must end with kExitOk. The verbose run must repeat the plain output
// unchanged behind the dump, which is why a row stores only the part in front.
void run_rows(const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    write_game(dir.path(), row.save, row.items);
    expect_run(dir.path(), {"5"}, row.plain, kExitOk);
    if (row.dump) expect_run(dir.path(), {"5", "v"}, *row.dump + row.plain, kExitOk);
  }
}

// Takes the save by value and shortens that copy, so one whole save can be cut at many places in
// the same table. The length counts bytes from the start of the file, and 0 leaves an empty file.
SaveBuilder cut(SaveBuilder save, std::size_t length) {
  save.truncate_at(length);
  return save;
}

// Three quests behind the 92 landmarks of the shared world and one place beyond them.
SaveBuilder quest_save() {
  SaveBuilder save;
  save.first_text("Wendel").second_text("Harvest at Brackmoor").header(259, 4, 1420, 17);
  add_landmarks(save);
  // The point lies 5 to the right of Holt45 and 30 above it, with y growing to the south. The two
  // distances are more than 2 apart, so the direction is the plain N and not NE.
  save.location(92, 555, 420, "Lindqvist Ford");  // nearest landmark Holt45 at (550, 450)
  // This quest is listed as a "Return" entry with a date to keep. Months are stored from 0: the
  // deadline (9, 11, 1498) is reported as 1498/12/09, while the dump prints the stored month,
  // 1498/11/09.
  save.event(0)
      .tag(1)
      .start_date(1, 2, 1401)
      .deadline(9, 11, 1498)
      .giver(10)
      .destination(92)
      .origin(7)
      .item(2);
  // This quest is listed as a "Get" entry with a second line for the delivery. Its deadline year
  // 1499 is reported as "no limit", followed by the start date in place of the deadline.
  save.event(1)
      .tag(2)
      .start_date(5, 0, 1402)
      .deadline(0, 0, 1499)
      .giver(5)
      .destination(3)
      .delivery_place(4)
      .origin(6)
      .item(1);
  // Item 0 turns the entry into a Raubritter quest, so no item name is shown. Giver 0 is a real
  // giver, the Merchant, and not a sign of an unused record.
  save.event(2)
      .tag(3)
      .start_date(1, 0, 1400)
      .deadline(0, 0, 1499)
      .giver(0)
      .destination(8)
      .origin(9)
      .item(0);
  return save;
}

// The second header value is stored as 4 and printed as 5, like the months of the quests. The
// other three values are printed as stored.
const std::string kQuestHeader =
    "Quests for RXSAVE5.SAV Wendel Harvest at Brackmoor 259/5/1420  17\n\n";
const std::string kReturnEntry =
    "Return Salt Barrel to Mayor at Lindqvist Ford (N of Holt45) by 1498/12/09 \n\n";
const std::string kGetEntry =
    "Get Copper Ewer from Holt3 (no limit from 1402/01/05)\nDeliver to Pharmacist at Holt4\n\n";
const std::string kRaubritterEntry =
    "Raubritter Quest (Merchant) - go to - Holt8 (no limit from 1400/01/01)\n\n";
const std::string kQuestListing = kReturnEntry + kGetEntry + kRaubritterEntry;
// The three quests when no location record can be read: every name empty, every slot (0, 0).
const std::string kNoPlaceListing =
    "Return Salt Barrel to Mayor at  (SE of ) by 1498/12/09 \n\n"
    "Get Copper Ewer from  (no limit from 1402/01/05)\nDeliver to Pharmacist at \n\n"
    "Raubritter Quest (Merchant) - go to -  (no limit from 1400/01/01)\n\n";

// The numeric lines of the three records in the dump.
const std::string kReturnNumbers =
    " 1    0/00/00 1401/02/01 1498/11/09\n"
    "  10   92    0    0    0    0    0    0    0    7    2 \n"
    "  0A   5C   00   00   00   00   00   00   00   07   02 \n";
// The first line holds the tag and three dates with their months as stored. The two lines below
// show the same eleven words in decimal and in hex: giver, destination and delivery place come
// first, origin and item last. These are words 13 to 23 of a 48-byte record.
const std::string kGetNumbers =
    " 2    0/00/00 1402/00/05 1499/00/00\n"
    "   5    3    4    0    0    0    0    0    0    6    1 \n"
    "  05   03   04   00   00   00   00   00   00   06   01 \n";
const std::string kRaubritterNumbers =
    " 3    0/00/00 1400/00/01 1499/00/00\n"
    "   0    8    0    0    0    0    0    0    0    9    0 \n"
    "  00   08   00   00   00   00   00   00   00   09   00 \n";
const std::string kZeroWords =
    "   0    0    0    0    0    0    0    0    0    0    0 \n"
    "  00   00   00   00   00   00   00   00   00   00   00 \n";
// The dump of a record that reads as zero throughout: giver 0 is the Merchant and item 0 the
// Raubritter. It fits only where location 0 cannot be read; with the landmarks in place, the empty
// names would be Holt0. Such a record appears in the dump but has no entry in the plain report.
const std::string kZeroRecord = " 0    0/00/00    0/00/00    0/00/00\n" + kZeroWords +
                                "Merchant: Kill Raubritter from:  to: \n\n\n";
// What stands behind "from:" depends on the kind of quest. The "Get" quest shows its delivery
// place, Holt4, and leaves its origin 6 out of the sentence; the other two show their origins,
// Holt7 and Holt9. Only destination 92 carries a "near" note, because 3 and 8 are landmarks
// themselves.
const std::string kQuestDump =
    "\nevents que: 3\n\n" + kReturnNumbers +
    "Mayor: Return Salt Barrel from: Holt7 to: Lindqvist Ford (near Holt45) \n\n\n" + kGetNumbers +
    "Pharmacist: Get Copper Ewer from: Holt4 to: Holt3\n\n\n" + kRaubritterNumbers +
    "Merchant: Kill Raubritter from: Holt9 to: Holt8\n\n\n";
// Holds the first two records only, so that each row can add its own version of the third.
// Destination 92 still asks for the nearest landmark when no location is loaded, and the empty
// name gives "(near )". In the report the same case is "(SE of )", as both points are (0, 0) and
// equal points count as SE.
const std::string kNoPlaceDump = kReturnNumbers +
                                 "Mayor: Return Salt Barrel from:  to:  (near ) \n\n\n" +
                                 kGetNumbers + "Pharmacist: Get Copper Ewer from:  to: \n\n\n";

TEST(DamagedTable, SaveCutAtEachBoundary) {
  const SaveBuilder whole = quest_save();
  SaveBuilder largest = quest_save();
  // The bytes {1, 0} are the number 1, low byte first. A reader that ignored the 255 blocks would
  // take it as the event count and list a quest, so the row cut inside the blocks, which expects a
  // count of 0, would fail.
  largest.block_count(255).poke(393, {1, 0});  // where event_count lies without blocks
  // The cuts move from the front of the file to its end, and each keeps what lies before it. A
  // number cut in half keeps its low byte: the event count 3 stays 3, so three zero records are
  // dumped although none is in the file. A quest cut behind its start date is still listed, with
  // zeros for the rest; one without a start date is not.
  const std::vector<Row> rows = {
      {"whole file", whole, standard_items(), kQuestHeader + kQuestListing, kQuestDump},
      {"inside first_text", cut(whole, 3), standard_items(),
       "Quests for RXSAVE5.SAV Wen  0/1/0  0\n\n", "\nevents que: 0\n\n"},
      {"inside second_text", cut(whole, 28), standard_items(),
       "Quests for RXSAVE5.SAV Wendel Harvest 0/1/0  0\n\n", std::nullopt},
      // 259 is 0x0103 and 1420 is 0x058C: a value cut after its low byte keeps that byte.
      {"inside header value 1", cut(whole, 105), standard_items(),
       "Quests for RXSAVE5.SAV Wendel Harvest at Brackmoor 3/1/0  0\n\n", std::nullopt},
      {"inside header value 3", cut(whole, 109), standard_items(),
       "Quests for RXSAVE5.SAV Wendel Harvest at Brackmoor 259/5/140  0\n\n", std::nullopt},
      {"behind block_count, before event_count", cut(whole, 242), standard_items(), kQuestHeader,
       "\nevents que: 0\n\n"},
      {"inside event_count", cut(whole, whole.event_count_offset() + 1), standard_items(),
       kQuestHeader, "\nevents que: 3\n\n" + kZeroRecord + kZeroRecord + kZeroRecord},
      // Words 0 to 14 are there: giver and destination, but item 0 makes it a Raubritter quest.
      {"inside the first event, after its destination", cut(whole, whole.event_offset(0) + 30),
       standard_items(),
       kQuestHeader + "Raubritter Quest (Mayor) - go to -  (SE of ) by 1498/12/09 \n\n",
       "\nevents que: 3\n\n" + std::string(" 1    0/00/00 1401/02/01 1498/11/09\n") +
           "  10   92    0    0    0    0    0    0    0    0    0 \n"
           "  0A   5C   00   00   00   00   00   00   00   00   00 \n"
           "Mayor: Kill Raubritter from:  to:  (near ) \n\n\n" +
           kZeroRecord + kZeroRecord},
      {"inside the last event, after its giver", cut(whole, whole.event_offset(2) + 28),
       standard_items(), kQuestHeader + kNoPlaceListing,
       "\nevents que: 3\n\n" + kNoPlaceDump + " 3    0/00/00 1400/00/01 1499/00/00\n" + kZeroWords +
           "Merchant: Kill Raubritter from:  to: \n\n\n"},
      {"inside location_count", cut(whole, whole.location_count_offset() + 1), standard_items(),
       kQuestHeader + kNoPlaceListing, std::nullopt},
      // x keeps its low byte: 555 (0x022B) becomes 43, y is 0; the nearest landmark is Holt0.
      {"inside the x of the last location", cut(whole, whole.written_location_offset(92) + 5),
       standard_items(),
       kQuestHeader + "Return Salt Barrel to Mayor at  (N of Holt0) by 1498/12/09 \n\n" +
           kGetEntry + kRaubritterEntry,
       "\nevents que: 3\n\n" + kReturnNumbers +
           "Mayor: Return Salt Barrel from: Holt7 to:  (near Holt0) \n\n\n" + kGetNumbers +
           "Pharmacist: Get Copper Ewer from: Holt4 to: Holt3\n\n\n" + kRaubritterNumbers +
           "Merchant: Kill Raubritter from: Holt9 to: Holt8\n\n\n"},
      {"inside the name of the last location",
       cut(whole, whole.written_location_offset(92) + 38 + 4), standard_items(),
       kQuestHeader + "Return Salt Barrel to Mayor at Lind (N of Holt45) by 1498/12/09 \n\n" +
           kGetEntry + kRaubritterEntry,
       std::nullopt},
      {"block_count 255, inside the blocks", cut(largest, 393 + 554 * 200), standard_items(),
       kQuestHeader, "\nevents que: 0\n\n"},
      {"block_count 255, whole file", largest, standard_items(), kQuestHeader + kQuestListing,
       std::nullopt},
      // Event 1 keeps words 0 to 9: its start date but a deadline of year 0, giver 0, item 0.
      {"block_count 255, inside the second event", cut(largest, largest.event_offset(1) + 20),
       standard_items(),
       kQuestHeader + "Return Salt Barrel to Mayor at  (SE of ) by 1498/12/09 \n\n" +
           "Raubritter Quest (Merchant) - go to -  by    0/01/00 \n\n",
       "\nevents que: 3\n\n" + kReturnNumbers +
           "Mayor: Return Salt Barrel from:  to:  (near ) \n\n\n" +
           " 2    0/00/00 1402/00/05    0/00/00\n" + kZeroWords +
           "Merchant: Kill Raubritter from:  to: \n\n\n" + kZeroRecord},
  };
  run_rows(rows);
}

TEST(DamagedTable, CountsOutOfStepWithTheRecords) {
  // With a negative count no record is read, but the dump still prints the number itself. Cut
  // behind its low byte, 0xFF02 becomes 0x0002, so the same save then asks for two records and
  // gets two of zeros.
  SaveBuilder negative_events = quest_save();
  negative_events.event_count(-254);  // 0xFF02
  SaveBuilder negative_locations = quest_save();
  negative_locations.location_count(-32768);
  // Only 93 location records are in the file, so the slots behind them are filled from positions
  // past its end. The report must not change, as the nearest place is sought among the first 92
  // slots only.
  SaveBuilder many_locations = quest_save();
  many_locations.location_count(32767);
  // Changes the stored count but adds no record, so the reader takes the 48 bytes behind the third
  // quest for a fourth. The location data is then looked for 48 bytes too late, and every name in
  // the expected report is empty.
  SaveBuilder more_events = quest_save();
  more_events.event_count(4);
  // The highest count on a file of one record: every record behind it reads as zero. The
  // fuzzer bounds such counts to a few records past the end, so this row runs them whole.
  SaveBuilder huge_count;
  // The save has no location records, so destination 3 has an empty name. As a number below 92 it
  // also gets no bearing phrase, unlike destination 92 in the rows above.
  huge_count.event(0).giver(10).destination(3).item(2).start_date(1, 2, 1401).deadline(9, 11, 1498);
  huge_count.event_count(32767);
  std::string huge_dump =
      "\nevents que: 32767\n\n"
      " 0    0/00/00 1401/02/01 1498/11/09\n"
      "  10    3    0    0    0    0    0    0    0    0    2 \n"
      "  0A   03   00   00   00   00   00   00   00   00   02 \n"
      "Mayor: Return Salt Barrel from:  to: \n\n\n";
  // Starts at 1 because record 0 is spelled out above, which leaves 32766 zero records to make up
  // the count of 32767.
  for (int i = 1; i < 32767; ++i) huge_dump += kZeroRecord;
  const std::vector<Row> rows = {
      {"negative event_count", negative_events, standard_items(), kQuestHeader,
       "\nevents que: -254\n\n"},
      {"negative event_count cut after its low byte",
       cut(negative_events, negative_events.event_count_offset() + 1), standard_items(),
       kQuestHeader, "\nevents que: 2\n\n" + kZeroRecord + kZeroRecord},
      // Names still come from the file; no slot is loaded.
      {"negative location_count", negative_locations, standard_items(),
       kQuestHeader + "Return Salt Barrel to Mayor at Lindqvist Ford (SE of ) by 1498/12/09 \n\n" +
           kGetEntry + kRaubritterEntry,
       std::nullopt},
      {"location_count far past the records", many_locations, standard_items(),
       kQuestHeader + kQuestListing, std::nullopt},
      // One event more than written: record 3 is the stored location_count (93) and location
      // record 0 (x 50 and y 50 as the date_1 month and year, "Ho", "lt", "0" as words 20 to
      // 22). Everything behind moves 48 bytes: location_count is read from a zero part of
      // record 0, and each name field starts at byte 28 of a record, which is zero.
      {"event_count 32767 on a file of one record", huge_count, standard_items(),
       blank_header() + "Return Salt Barrel to Mayor at  by 1498/12/09 \n\n", huge_dump},
      {"event_count past the records", more_events, standard_items(),
       kQuestHeader + kNoPlaceListing,
       "\nevents que: 4\n\n" + kNoPlaceDump + kRaubritterNumbers +
           "Merchant: Kill Raubritter from:  to: \n\n\n"
           "93   50/50/00    0/00/00    0/00/00\n"
           "   0    0    0    0    0    0    0 28488 29804   48    0 \n"
           "  00   00   00   00   00   00   00   6F48   746C   30   00 \n"
           "Merchant: Kill Raubritter from:  to: \n\n\n"},
  };
  run_rows(rows);
}

TEST(DamagedTable, NumbersOutsideTheirFiles) {
  // The date lines shared by the dumps below, with tag 0 and the month as stored. The year 1499
  // goes with "no limit" entries and 1401 with "by" entries.
  const std::string kNoLimitDates = " 0    0/00/00 1400/00/01 1499/00/00\n";
  const std::string kByDates = " 0    0/00/00 1400/00/01 1401/00/01\n";

  SaveBuilder givers;
  add_landmarks(givers);
  // A giver number too high to have a title is shown as "#32767" in both the report and the dump,
  // and the quest is otherwise listed as usual.
  givers.event(0)
      .giver(32767)
      .item(3)
      .destination(5)
      .delivery_place(6)
      .origin(7)
      .start_date(2, 1, 1403)
      .deadline(0, 0, 1499);
  // A negative giver keeps the quest out of the report. In the dump the sentence with giver and
  // item is replaced by a single line naming the destination, here "location: Holt9".
  givers.event(1).giver(-32768).item(3).destination(9).start_date(2, 1, 1403).deadline(0, 0, 1499);

  // Records up to 420 in the file, but only slots 0 to 92 loaded.
  SaveBuilder destinations;
  add_landmarks(destinations);
  // Locations 419 and 420 are stored at (950, 950), which would give "S of Holt89" if they were
  // loaded. The expected "NW of Holt0" belongs to the point (0, 0), so the row can tell the two
  // apart.
  destinations.location(92, 555, 420, "Lindqvist Ford")
      .location(419, 950, 950, "Mossgrave")
      .location(420, 950, 950, "Quillon Reach")
      .location_count(93);
  // 91 is the last landmark and gets no bearing phrase; 92 is the first place that does. A
  // negative destination gets neither a name nor a phrase.
  const int kDestinations[] = {91, 92, 419, 420, -32768};
  int i = 0;
  for (int destination : kDestinations) {
    // The origin is left unset and reads as 0, a valid location, so each of these quests shows
    // "from: Holt0" in the dump.
    destinations.event(i++)
        .giver(10)
        .item(0)
        .destination(destination)
        .start_date(1, 0, 1400)
        .deadline(0, 0, 1499);
  }

  // Offsets worked out in 16 bits would turn item -32768 into record 0 and location -32768
  // into location 0: both hold a name here, so such a fault shows.
  ItemListBuilder items_with_zero = standard_items();
  items_with_zero.item(0, "Tinder Box").leading(text_bytes("ZZZ"));
  SaveBuilder items;
  add_landmarks(items);
  // The item list ends with item 4, so 5 is the first number past its end. Together with -1,
  // -32768 and 32767 it must give an empty item name. The quests stay "Return" and "Get" entries,
  // because only item 0 makes a Raubritter quest.
  items.event(0).giver(10).item(5).destination(1).start_date(1, 0, 1400).deadline(1, 0, 1401);
  items.event(1).giver(10).item(-1).destination(2).start_date(1, 0, 1400).deadline(1, 0, 1401);
  items.event(2).giver(10).item(-32768).destination(3).start_date(1, 0, 1400).deadline(1, 0, 1401);
  items.event(3)
      .giver(10)
      .item(32767)
      .destination(4)
      .delivery_place(5)
      .start_date(1, 0, 1400)
      .deadline(0, 0, 1499);

  SaveBuilder places;  // the file ends after location 91
  add_landmarks(places);
  // Number 92 is the first location past the end of this file. The origin 32767 does not show in
  // the sentence of the dump, since a "Get" quest names its delivery place there; only the number
  // columns print it.
  places.event(0)
      .giver(10)
      .item(1)
      .destination(3)
      .delivery_place(92)
      .origin(32767)
      .start_date(1, 0, 1400)
      .deadline(0, 0, 1499);
  // A location record takes 58 bytes, and 58 * 32768 is 29 * 65536, so in 16 bits the offset of
  // location -32768 comes to 0. That would print Holt0 where the expected text has an empty name.
  places.event(1)
      .giver(10)
      .item(2)
      .destination(4)
      .delivery_place(-32768)
      .start_date(1, 0, 1400)
      .deadline(0, 0, 1499);
  // The bad origin here and in the next quest affects only the dump. The plain report does not
  // print origins, so both entries come out whole.
  places.event(2)
      .giver(10)
      .item(3)
      .destination(5)
      .origin(-32768)
      .start_date(1, 0, 1400)
      .deadline(1, 0, 1401);
  places.event(3)
      .giver(10)
      .item(0)
      .destination(6)
      .origin(32767)
      .start_date(1, 0, 1400)
      .deadline(1, 0, 1401);

  const std::string kRaubritter = "Raubritter Quest (Mayor) - go to - ";
  // The hex columns show each word as 16 bits without a sign: -1 is FFFF and -32768 is 8000. Two
  // digits are the least width and not a limit, so larger numbers such as 1A3 for 419 push the
  // rest of the line to the right.
  const std::vector<Row> rows = {
      {"givers 32767 and -32768", givers, standard_items(),
       blank_header() +
           "Get Woad Bale from Holt5 (no limit from 1403/02/02)\nDeliver to #32767 at Holt6\n\n",
       "\nevents que: 2\n\n"
       " 0    0/00/00 1403/01/02 1499/00/00\n"
       "32767    5    6    0    0    0    0    0    0    7    3 \n"
       "  7FFF   05   06   00   00   00   00   00   00   07   03 \n"
       "#32767: Get Woad Bale from: Holt6 to: Holt5\n\n\n"
       " 0    0/00/00 1403/01/02 1499/00/00\n"
       "-32768    9    0    0    0    0    0    0    0    0    3 \n"
       "  8000   09   00   00   00   00   00   00   00   00   03 \n"
       "location: Holt9\n\n\n"},
      // 419 and 420 are not loaded: their names come from the file, their point is (0, 0).
      {"destinations 91, 92, 419, 420 and -32768", destinations, standard_items(),
       blank_header() + kRaubritter + "Holt91 (no limit from 1400/01/01)\n\n" + kRaubritter +
           "Lindqvist Ford (N of Holt45) (no limit from 1400/01/01)\n\n" + kRaubritter +
           "Mossgrave (NW of Holt0) (no limit from 1400/01/01)\n\n" + kRaubritter +
           "Quillon Reach (NW of Holt0) (no limit from 1400/01/01)\n\n" + kRaubritter +
           " (no limit from 1400/01/01)\n\n",
       "\nevents que: 5\n\n" + kNoLimitDates +
           "  10   91    0    0    0    0    0    0    0    0    0 \n"
           "  0A   5B   00   00   00   00   00   00   00   00   00 \n"
           "Mayor: Kill Raubritter from: Holt0 to: Holt91\n\n\n" +
           kNoLimitDates +
           "  10   92    0    0    0    0    0    0    0    0    0 \n"
           "  0A   5C   00   00   00   00   00   00   00   00   00 \n"
           "Mayor: Kill Raubritter from: Holt0 to: Lindqvist Ford (near Holt45) \n\n\n" +
           kNoLimitDates +
           "  10  419    0    0    0    0    0    0    0    0    0 \n"
           "  0A   1A3   00   00   00   00   00   00   00   00   00 \n"
           "Mayor: Kill Raubritter from: Holt0 to: Mossgrave (near Holt0) \n\n\n" +
           kNoLimitDates +
           "  10  420    0    0    0    0    0    0    0    0    0 \n"
           "  0A   1A4   00   00   00   00   00   00   00   00   00 \n"
           "Mayor: Kill Raubritter from: Holt0 to: Quillon Reach (near Holt0) \n\n\n" +
           kNoLimitDates +
           "  10 -32768    0    0    0    0    0    0    0    0    0 \n"
           "  0A   8000   00   00   00   00   00   00   00   00   00 \n"
           "Mayor: Kill Raubritter from: Holt0 to: \n\n\n"},
      {"items past the end of the item list or negative", items, items_with_zero,
       blank_header() + "Return  to Mayor at Holt1 by 1401/01/01 \n\n"
                        "Return  to Mayor at Holt2 by 1401/01/01 \n\n"
                        "Return  to Mayor at Holt3 by 1401/01/01 \n\n"
                        "Get  from Holt4 (no limit from 1400/01/01)\nDeliver to Mayor at Holt5\n\n",
       "\nevents que: 4\n\n" + kByDates +
           "  10    1    0    0    0    0    0    0    0    0    5 \n"
           "  0A   01   00   00   00   00   00   00   00   00   05 \n"
           "Mayor: Return  from: Holt0 to: Holt1\n\n\n" +
           kByDates +
           "  10    2    0    0    0    0    0    0    0    0   -1 \n"
           "  0A   02   00   00   00   00   00   00   00   00   FFFF \n"
           "Mayor: Return  from: Holt0 to: Holt2\n\n\n" +
           kByDates +
           "  10    3    0    0    0    0    0    0    0    0 -32768 \n"
           "  0A   03   00   00   00   00   00   00   00   00   8000 \n"
           "Mayor: Return  from: Holt0 to: Holt3\n\n\n" +
           kNoLimitDates +
           "  10    4    5    0    0    0    0    0    0    0 32767 \n"
           "  0A   04   05   00   00   00   00   00   00   00   7FFF \n"
           "Mayor: Get  from: Holt5 to: Holt4\n\n\n"},
      {"places past the end of the save or negative", places, standard_items(),
       blank_header() +
           "Get Copper Ewer from Holt3 (no limit from 1400/01/01)\nDeliver to Mayor at \n\n"
           "Get Salt Barrel from Holt4 (no limit from 1400/01/01)\nDeliver to Mayor at \n\n"
           "Return Woad Bale to Mayor at Holt5 by 1401/01/01 \n\n" +
           kRaubritter + "Holt6 by 1401/01/01 \n\n",
       "\nevents que: 4\n\n" + kNoLimitDates +
           "  10    3   92    0    0    0    0    0    0 32767    1 \n"
           "  0A   03   5C   00   00   00   00   00   00   7FFF   01 \n"
           "Mayor: Get Copper Ewer from:  to: Holt3\n\n\n" +
           kNoLimitDates +
           "  10    4 -32768    0    0    0    0    0    0    0    2 \n"
           "  0A   04   8000   00   00   00   00   00   00   00   02 \n"
           "Mayor: Get Salt Barrel from:  to: Holt4\n\n\n" +
           kByDates +
           "  10    5    0    0    0    0    0    0    0 -32768    3 \n"
           "  0A   05   00   00   00   00   00   00   00   8000   03 \n"
           "Mayor: Return Woad Bale from:  to: Holt5\n\n\n" +
           kByDates +
           "  10    6    0    0    0    0    0    0    0 32767    0 \n"
           "  0A   06   00   00   00   00   00   00   00   7FFF   00 \n"
           "Mayor: Kill Raubritter from:  to: Holt6\n\n\n"},
  };
  run_rows(rows);
}

TEST(DamagedTable, NamesThatFillTheirFields) {
  const std::string kItem1 = "Reliquary of the Nine Wells of Hollin Stowmere";
  const std::string kItem4 = "Lantern Chain of the Drowned Bell at Orin Ness";
  const std::string kLandmark = "Saltcote Under Haven";
  const std::string kFar = "Brackmoor Under Fell";
  // The lengths matter more than the words: a name has to fill its field to the last byte, so that
  // no zero byte ends it. If a name is changed to a shorter one, these checks stop the test before
  // it passes without testing that.
  ASSERT_EQ(46u, kItem1.size());
  ASSERT_EQ(46u, kItem4.size());
  ASSERT_EQ(20u, kLandmark.size());
  ASSERT_EQ(20u, kFar.size());

  SaveBuilder save;
  add_landmarks(save);
  // Location 45 is used in two ways: as a destination its name is shown with all 20 characters,
  // and as the nearest landmark it is cut to "Saltcote U". Location 93 is there to give the full
  // name of location 92 a following record whose bytes can be overwritten.
  save.location(45, 550, 450, kLandmark)
      .location(92, 555, 420, kFar)
      .location(93, 950, 950, "Eyot");
  // Destination and origin are both 20, so whichever of them is read last, the bytes behind the
  // name of location 20 are what remains before item 1 is read. Item 0 needs no name from the item
  // list, which would disturb this order.
  save.event(0)
      .giver(10)
      .item(0)
      .destination(20)
      .origin(20)
      .start_date(1, 0, 1400)
      .deadline(0, 0, 1499);
  save.event(1).giver(10).item(1).destination(92).start_date(1, 0, 1400).deadline(1, 0, 1401);
  // A "Get" quest that uses both full location names at once. Its long item name is read after the
  // names of the quest before it, whose destination is 92.
  save.event(2)
      .giver(4)
      .item(4)
      .destination(45)
      .delivery_place(92)
      .start_date(3, 4, 1402)
      .deadline(0, 0, 1499);
  // Bytes right after the two full name fields; and the bytes that a location-name read leaves
  // at positions 46 to 57 of the name buffer (bytes 26 to 37 of the next record) just before
  // each long item is read: the names of locations 20 and 92 are read last before items 1 and 4.
  save.poke(save.written_location_offset(46), text_bytes("MUCK"))
      .poke(save.written_location_offset(93), text_bytes("JUNK"))
      .poke(save.written_location_offset(21) + 26, text_bytes("STALESTALE12"))
      .poke(save.written_location_offset(93) + 26, text_bytes("WORNWORNWORN"));
  ItemListBuilder items = standard_items();
  items.item(1, kItem1).item(4, kItem4);  // item 4 is the last record of the file

  const std::vector<Row> rows = {
      {"20-byte location names, 46-byte item names, landmark cut to 10", save, items,
       blank_header() + "Raubritter Quest (Mayor) - go to - Holt20 (no limit from 1400/01/01)\n\n" +
           "Return " + kItem1 + " to Mayor at " + kFar + " (N of Saltcote U) by 1401/01/01 \n\n" +
           "Get " + kItem4 + " from " + kLandmark + " (no limit from 1402/05/03)\n" +
           "Deliver to Foreign Trader at " + kFar + "\n\n",
       "\nevents que: 3\n\n"
       " 0    0/00/00 1400/00/01 1499/00/00\n"
       "  10   20    0    0    0    0    0    0    0   20    0 \n"
       "  0A   14   00   00   00   00   00   00   00   14   00 \n"
       "Mayor: Kill Raubritter from: Holt20 to: Holt20\n\n\n"
       " 0    0/00/00 1400/00/01 1401/00/01\n"
       "  10   92    0    0    0    0    0    0    0    0    1 \n"
       "  0A   5C   00   00   00   00   00   00   00   00   01 \n"
       "Mayor: Return " +
           kItem1 + " from: Holt0 to: " + kFar + " (near Saltcote U) \n\n\n" +
           " 0    0/00/00 1402/04/03 1499/00/00\n"
           "   4   45   92    0    0    0    0    0    0    0    4 \n"
           "  04   2D   5C   00   00   00   00   00   00   00   04 \n"
           "Foreign Trader: Get " +
           kItem4 + " from: " + kFar + " to: " + kLandmark + "\n\n\n"},
  };
  run_rows(rows);
}

TEST(DamagedTable, EmptyFiles) {
  // The item list is written with no bytes in it, which is different from leaving it out. The
  // quests are still listed, and only their item names are empty.
  ItemListBuilder empty_items;
  empty_items.truncate_at(0);
  SaveBuilder save;
  add_landmarks(save);
  save.event(0)
      .giver(10)
      .item(1)
      .destination(3)
      .delivery_place(4)
      .start_date(1, 0, 1400)
      .deadline(0, 0, 1499);
  save.event(1).giver(10).item(2).destination(5).start_date(1, 0, 1400).deadline(1, 0, 1401);
  const std::vector<Row> rows = {
      {"empty item list", save, empty_items,
       blank_header() + "Get  from Holt3 (no limit from 1400/01/01)\nDeliver to Mayor at Holt4\n\n"
                        "Return  to Mayor at Holt5 by 1401/01/01 \n\n",
       "\nevents que: 2\n\n"
       " 0    0/00/00 1400/00/01 1499/00/00\n"
       "  10    3    4    0    0    0    0    0    0    0    1 \n"
       "  0A   03   04   00   00   00   00   00   00   00   01 \n"
       "Mayor: Get  from: Holt4 to: Holt3\n\n\n"
       " 0    0/00/00 1400/00/01 1401/00/01\n"
       "  10    5    0    0    0    0    0    0    0    0    2 \n"
       "  0A   05   00   00   00   00   00   00   00   00   02 \n"
       "Mayor: Return  from: Holt0 to: Holt5\n\n\n"},
      {"empty save", cut(quest_save(), 0), standard_items(), blank_header(), "\nevents que: 0\n\n"},
      {"empty save and empty item list", cut(quest_save(), 0), empty_items, blank_header(),
       "\nevents que: 0\n\n"},
  };
  run_rows(rows);
}

// Every length of one small save: the run always ends normally with one whole report.
TEST(DamagedTable, CutAtEveryLength) {
  // Kept small because every byte adds at least one program run. The quests differ so that the
  // cuts pass through different branches: one with a date to keep, one without a limit, one with
  // item 0 and one with a negative giver.
  SaveBuilder save;
  save.first_text("Tamsin").second_text("Frost on the Weir").header(2, 3, 1405, 6);
  save.location(0, 50, 50, "Osterwald")
      .location(1, 150, 50, "Kerrick Mere")
      .location(2, 250, 980, "Fenwick");
  save.event(0)
      .tag(1)
      .giver(10)
      .item(2)
      .destination(1)
      .start_date(1, 2, 1401)
      .deadline(9, 11, 1498);
  save.event(1).tag(2).giver(5).item(1).destination(2).start_date(5, 0, 1402).deadline(0, 0, 1499);
  // Destination 95 is beyond the 92 landmarks and also beyond the three stored locations. It asks
  // for a bearing phrase even when the save is whole, with no record behind the number.
  save.event(2)
      .tag(3)
      .giver(0)
      .item(0)
      .destination(95)
      .origin(1)
      .start_date(1, 0, 1400)
      .deadline(0, 0, 1499);
  save.event(3).giver(-1).destination(2);
  const std::size_t size = save.bytes().size();
  // The size sets the number of processes: lengths 0 to size give size + 1 runs, and twice as many
  // where ridedov-map is run too. The check keeps a later addition to the save from making the
  // test very slow.
  ASSERT_LT(size, 1000u);

  // One process per length, spread over a few threads that each own a game folder; the
  // results are checked here, in the test's own thread.
  std::vector<RunResult> results(size + 1);
  // ridedov-map's JSON of each length, where there is a ridedov-map to run.
  const bool with_map = map_program_known();
  // One element for each length from 0 to size, created before the threads start. Each thread
  // writes only to its own elements and the vectors are not resized, so no lock is needed.
  std::vector<RunResult> map_results(size + 1);
  // hardware_concurrency may return 0 when the number is not known. The lower bound of 1 then
  // still starts one thread; with none, all results would stay empty.
  const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  std::vector<std::thread> threads;
  for (unsigned first = 0; first < workers; ++first) {
    // Each thread starts at its own number and moves on by the number of threads: with 8 workers,
    // thread 3 takes lengths 3, 11, 19 and so on. The loop variable is captured by value because
    // it changes while the threads run. The save is shared but only copied from, as cut works on
    // its own copy.
    threads.emplace_back([&save, &results, &map_results, with_map, size, workers, first] {
      // Declared outside the try block so that the handler can tell which length was being worked
      // on.
      std::size_t length = first;
      try {
        TempDir dir;
        standard_items().write_to(dir.path());
        for (; length <= size; length += workers) {
          // Overwrites save 5 of the previous length, which is why threads cannot share a folder.
          // The item list does not change and is written once per thread.
          cut(save, length).write_to(dir.path(), "5");
          results[length] = run_program(dir.path(), {"5", "v"});
          if (with_map) map_results[length] = run_map(dir.path(), {"--format", "json", "5"});
        }
      } catch (const std::exception& e) {
        // An exception that left the thread function would end the whole test program, so it is
        // turned into error text. The loop below expects that text to be empty and fails on it.
        // The remaining lengths of this thread stay unfilled, but they are higher, so the length
        // with the real cause is reported first.
        if (length <= size) results[length].err = std::string("test setup: ") + e.what();
      }
    });
  }
  // The results may be read only after all threads have finished. A thread that is still joinable
  // when the vector is destroyed would also end the program.
  for (std::thread& thread : threads) thread.join();

  const std::string kHeaderStart = "Quests for RXSAVE";
  for (std::size_t length = 0; length <= size; ++length) {
    SCOPED_TRACE(length);
    const RunResult& result = results[length];
    ASSERT_EQ("", result.err);
    ASSERT_EQ(kExitOk, result.status);
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the output begins with the dump.
    ASSERT_EQ(0u, result.out.rfind("\nevents que: ", 0)) << result.out;
    int headers = 0;
    // Counts the header at the start of lines only, moving from one line to the next. A last line
    // without a line break sets the position to the end and so finishes the loop.
    for (std::size_t line = 0; line < result.out.size();) {
      if (result.out.compare(line, kHeaderStart.size(), kHeaderStart) == 0) ++headers;
      const std::size_t end = result.out.find('\n', line);
      line = end == std::string::npos ? result.out.size() : end + 1;
    }
    ASSERT_EQ(1, headers) << result.out;
    // Must come before the next check: with fewer than two characters, the unsigned subtraction
    // would wrap round and substr would throw.
    ASSERT_GE(result.out.size(), 2u);
    ASSERT_EQ("\n\n", result.out.substr(result.out.size() - 2)) << result.out;
    if (!with_map) continue;
    // The map shows whatever the report shows: its header line and entries are the report's.
    const RunResult& map = map_results[length];
    ASSERT_EQ(kExitOk, map.status) << map.err;
    const fixture::JsonValue doc = parse_map_json(map.out);
    // Stops at a failure recorded while the JSON was parsed, since an ASSERT inside a helper ends
    // only that helper. Without this the document would be read although it may not be complete.
    ASSERT_FALSE(HasFailure());
    // Puts the plain report together again from the JSON: the header line and each entry, each
    // followed by an empty line.
    std::string listing = doc["save"]["header_line"].text + "\n\n";
    for (const fixture::JsonValue& quest : doc["quests"].items) {
      listing += quest["entry"].text + "\n\n";
    }
    // The part before the header is the dump, which the listing does not contain, so it is cut
    // off. The report is converted to UTF-8 first because the JSON text is compared in that
    // encoding. A difference is noted without ending the test, so the other lengths are still
    // checked.
    EXPECT_EQ(report_in_utf8(result.out.substr(result.out.find(kHeaderStart))), listing);
  }
}

}  // namespace
}  // namespace ridedov::cli
