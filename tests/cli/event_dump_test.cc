// Verbose mode: the raw dump of the event queue before the header line.
#include <gtest/gtest.h>

#include <string>

#include "harness.h"
#include "world.h"

namespace ridedov::cli {
namespace {

// Pins the raw dump that v adds to the event listing, comparing the whole output byte for byte.
// The dump shows each queued record, while the listing leaves some out, so every test states both
// parts separately. The first test puts ten records of different kinds in one queue, of which six
// are listed; the others cover a destination of -1 and a count of zero or less. Records are not
// independent: location -1 overlaps the last event record, so adding or moving an event at the end
// changes the name found for that destination.
TEST(EventDump, EveryRecordKindThenHeaderAndListing) {
  TempDir dir;
  SaveBuilder save;
  add_landmarks(save);
  // The only location above 91 in this save, used by events 4 and 8. At (550, 510) it lies north
  // of Holt55, which the dump gives as "near Holt55".
  save.location(92, 550, 510, "Far92");
  // Get: from the delivery place.
  save.event(0)
      .tag(1)
      .date_1(2, 3, 1400)
      .start_date(5, 0, 1402)
      .deadline(0, 0, 1499)
      .giver(5)
      .destination(3)
      .delivery_place(4)
      .origin(6)
      .item(1);
  // Return by 1498 and with 1500: from the origin.
  save.event(1)
      .tag(2)
      .start_date(1, 2, 1401)
      .deadline(9, 11, 1498)
      .giver(10)
      .destination(7)
      .delivery_place(8)
      .origin(9)
      .item(2);
  // Year 1500 gives a Return line, as 1498 does, but the listing shows it without a limit, as for
  // 1499. Only 1499 itself makes an item record a Get.
  save.event(2)
      .tag(3)
      .start_date(1, 0, 1400)
      .deadline(0, 0, 1500)
      .giver(4)
      .destination(11)
      .delivery_place(12)
      .origin(13)
      .item(3);
  // Kill Raubritter with equal years: dumped, not listed.
  save.event(3)
      .tag(4)
      .start_date(0, 0, 1499)
      .deadline(0, 0, 1499)
      .giver(0)
      .destination(14)
      .delivery_place(15)
      .origin(16)
      .item(0);
  // The near phrase for a destination above 91, none for 91 or a negative one.
  save.event(4)
      .tag(5)
      .start_date(1, 1, 1401)
      .deadline(1, 1, 1402)
      .giver(8)
      .destination(92)
      .delivery_place(1)
      .origin(2)
      .item(0);
  // For a Get record the dump's "from" is the delivery place, Holt89, and "to" is the destination,
  // Holt91. The listing reads the other way: fetch at Holt91, deliver at Holt89. Stored day 0 is
  // printed as 00, as only the month is raised by one.
  save.event(5)
      .tag(6)
      .start_date(0, 0, 1403)
      .deadline(0, 0, 1499)
      .giver(9)
      .destination(91)
      .delivery_place(89)
      .origin(90)
      .item(4);
  // The record is listed despite its destination of -1, since its giver is not negative and its
  // years differ. The empty name after "to:" relies on event 9 being the last record.
  save.event(6)
      .tag(7)
      .start_date(0, 0, 1400)
      .deadline(0, 0, 1401)
      .giver(11)
      .destination(-1)
      .origin(5)
      .item(0);
  // Negative givers: no names line; a location line only for a destination other than 0.
  save.event(7)
      .tag(-1)
      .start_date(1, 0, 1400)
      .deadline(1, 0, 1499)
      .giver(-1)
      .destination(0)
      .delivery_place(3)
      .origin(4)
      .item(2);
  // With no dates set, all three print as zeros. The location line gives the bare name, without
  // the near phrase that event 4 gets for the same destination.
  save.event(8).tag(9).giver(-2).destination(92).item(1);
  // Wide and negative words. Its delivery_place's low byte 0 starts location -1's name field,
  // which event 6 looks up: an empty name.
  save.event(9)
      .tag(10)
      .date_1(31, 11, 1499)
      .start_date(-5, -1, -1)
      .deadline(0, 0, 12345)
      .giver(-1)
      .destination(0)
      .delivery_place(256)
      .word(16, -1)
      .word(17, -2)
      .word(18, -1000)
      .word(19, 32767)
      .word(20, -32768)
      .word(21, 1499)
      .origin(10)
      .item(-1);
  write_game(dir.path(), save);

  // Each record prints its tag and three dates as year/month/day, then eleven words in decimal and
  // the same words in hexadecimal: giver, destination, delivery place, words 16 to 21, origin and
  // item. Negative words appear as 16-bit patterns, so -1000 is FC18 (65536 - 1000 = 64536).
  // Numbers wider than their column push the rest of the line to the right and are not cut.
  const std::string dump =
      "\nevents que: 10\n\n"
      " 1 1400/03/02 1402/00/05 1499/00/00\n"
      "   5    3    4    0    0    0    0    0    0    6    1 \n"
      "  05   03   04   00   00   00   00   00   00   06   01 \n"
      "Pharmacist: Get Copper Ewer from: Holt4 to: Holt3\n"
      "\n\n"
      " 2    0/00/00 1401/02/01 1498/11/09\n"
      "  10    7    8    0    0    0    0    0    0    9    2 \n"
      "  0A   07   08   00   00   00   00   00   00   09   02 \n"
      "Mayor: Return Salt Barrel from: Holt9 to: Holt7\n"
      "\n\n"
      " 3    0/00/00 1400/00/01 1500/00/00\n"
      "   4   11   12    0    0    0    0    0    0   13    3 \n"
      "  04   0B   0C   00   00   00   00   00   00   0D   03 \n"
      "Foreign Trader: Return Woad Bale from: Holt13 to: Holt11\n"
      "\n\n"
      " 4    0/00/00 1499/00/00 1499/00/00\n"
      "   0   14   15    0    0    0    0    0    0   16    0 \n"
      "  00   0E   0F   00   00   00   00   00   00   10   00 \n"
      "Merchant: Kill Raubritter from: Holt16 to: Holt14\n"
      "\n\n"
      " 5    0/00/00 1401/01/01 1402/01/01\n"
      "   8   92    1    0    0    0    0    0    0    2    0 \n"
      "  08   5C   01   00   00   00   00   00   00   02   00 \n"
      "Fuggar: Kill Raubritter from: Holt2 to: Far92 (near Holt55) \n"
      "\n\n"
      " 6    0/00/00 1403/00/00 1499/00/00\n"
      "   9   91   89    0    0    0    0    0    0   90    4 \n"
      "  09   5B   59   00   00   00   00   00   00   5A   04 \n"
      "#9: Get Silver Psalter from: Holt89 to: Holt91\n"
      "\n\n"
      " 7    0/00/00 1400/00/00 1401/00/00\n"
      "  11   -1    0    0    0    0    0    0    0    5    0 \n"
      "  0B   FFFF   00   00   00   00   00   00   00   05   00 \n"
      "#11: Kill Raubritter from: Holt5 to: \n"
      "\n\n"
      "-1    0/00/00 1400/00/01 1499/00/01\n"
      "  -1    0    3    0    0    0    0    0    0    4    2 \n"
      "  FFFF   00   03   00   00   00   00   00   00   04   02 \n"
      "\n\n"
      " 9    0/00/00    0/00/00    0/00/00\n"
      "  -2   92    0    0    0    0    0    0    0    0    1 \n"
      "  FFFE   5C   00   00   00   00   00   00   00   00   01 \n"
      "location: Far92\n"
      "\n\n"
      "10 1499/11/31   -1/-1/-5 12345/00/00\n"
      "  -1    0  256   -1   -2 -1000 32767 -32768 1499   10   -1 \n"
      "  FFFF   00   100   FFFF   FFFE   FC18   7FFF   8000   5DB   0A   FFFF \n"
      "\n\n";
  // Events 3, 7, 8 and 9 are missing here. Event 7 has different years, 1400 and 1499, so its
  // negative giver is what keeps it out. Months are one higher than in the dump: the deadline
  // stored as 9, 11, 1498 reads 1498/12/09.
  const std::string listing =
      "Get Copper Ewer from Holt3 (no limit from 1402/01/05)\n"
      "Deliver to Pharmacist at Holt4\n\n"
      "Return Salt Barrel to Mayor at Holt7 by 1498/12/09 \n\n"
      "Return Woad Bale to Foreign Trader at Holt11 (no limit from 1400/01/01)\n\n"
      "Raubritter Quest (Fuggar) - go to - Far92 (N of Holt55) by 1402/02/01 \n\n"
      "Get Silver Psalter from Holt91 (no limit from 1403/01/00)\n"
      "Deliver to #9 at Holt89\n\n"
      "Raubritter Quest (#11) - go to -  by 1401/01/00 \n\n";
  // Both runs use the same listing text, so v may only put the dump in front and must not alter
  // what follows.
  expect_run(dir.path(), {"5", "v"}, dump + blank_header() + listing, kExitOk);
  expect_run(dir.path(), {"5"}, blank_header() + listing, kExitOk);
}

// A destination of -1 is not treated as missing: its name is taken from where record -1 of the
// location table would lie, inside the last event record. Event 1 must therefore stay last in the
// queue.
TEST(EventDump, NegativeDestinationIsLookedUpByItsNumber) {
  TempDir dir;
  SaveBuilder save;
  add_landmarks(save);
  // The years 1400 and 1401 differ and the giver is not negative, so this event is listed and
  // shows the looked-up name in both outputs.
  save.event(0).start_date(1, 0, 1400).deadline(0, 0, 1401).giver(2).destination(-1).origin(3);
  // Location -1's name field starts at byte 30 of the last event record: its delivery_place
  // and word 16 spell "Moor", and word 17 ends the name.
  save.event(1).giver(-1).destination(-1).delivery_place(0x6F4D).word(16, 0x726F);
  // Words are two bytes, low byte first, so byte 30 is word 15, the delivery place. 0x6F4D gives
  // "Mo", 0x726F gives "or", and word 17, left at zero, ends the text. The dump shows the same two
  // words as 28493 and 29295.
  write_game(dir.path(), save);
  expect_run(dir.path(), {"5", "v"},
             "\nevents que: 2\n\n"
             " 0    0/00/00 1400/00/01 1401/00/00\n"
             "   2   -1    0    0    0    0    0    0    0    3    0 \n"
             "  02   FFFF   00   00   00   00   00   00   00   03   00 \n"
             "#2: Kill Raubritter from: Holt3 to: Moor\n"
             "\n\n"
             " 0    0/00/00    0/00/00    0/00/00\n"
             "  -1   -1 28493 29295    0    0    0    0    0    0    0 \n"
             "  FFFF   FFFF   6F4D   726F   00   00   00   00   00   00   00 \n"
             "location: Moor\n"
             "\n\n" +
                 blank_header() + "Raubritter Quest (#2) - go to - Moor by 1401/01/00 \n\n",
             kExitOk);
}

// A count of zero or below yields no records, but the count line still shows the number as stored,
// sign included. -32768 is the lowest signed 16-bit value.
TEST(EventDump, EmptyOrNegativeQueueIsTheCountLineOnly) {
  for (int stored : {0, -3, -32768}) {
    SCOPED_TRACE(stored);
    TempDir dir;
    SaveBuilder save;
    add_landmarks(save);
    // Records that would list if the count let them.
    save.event(0).giver(10).item(0).destination(3).start_date(1, 0, 1400).deadline(0, 0, 1499);
    save.event(1).giver(10).item(1).destination(3).start_date(1, 0, 1400).deadline(0, 0, 1401);
    // Replaces the count that would match the two events added above; tests that do not make this
    // call get the number of events they added.
    save.event_count(stored);
    write_game(dir.path(), save);
    expect_run(dir.path(), {"5", "v"},
               "\nevents que: " + std::to_string(stored) + "\n\n" + blank_header(), kExitOk);
    // Without v even the count line is absent, and the header stands alone.
    expect_run(dir.path(), {"5"}, blank_header(), kExitOk);
  }
}

}  // namespace
}  // namespace ridedov::cli
