// Saves whose counts and numbers point past what they hold: every missing byte reads as zero,
// the location table holds at most 420 slots, and nothing stale is shown as real.
#include <gtest/gtest.h>

#include <string>

#include "harness.h"
#include "world.h"

namespace ridedov::cli {
namespace {

// Pins the text printed for saves whose counts, indices or length do not fit together. Each test
// describes a save with a builder, writes it to a temporary folder and compares the program's
// whole output with literal text. Argument 5 asks for the listing, and v puts a raw dump of the
// event queue ahead of it. A destination's name and its map position can fail separately: the name
// may still be read from the file when the slot that holds the position is not loaded. The
// constant here is the dump of one record made of zeros only.
const char kZeroRecordDump[] =
    " 0    0/00/00    0/00/00    0/00/00\n"
    "   0    0    0    0    0    0    0    0    0    0    0 \n"
    "  00   00   00   00   00   00   00   00   00   00   00 \n"
    "Merchant: Kill Raubritter from:  to: \n"
    "\n\n";

// The count asks for three events but only one is in the file. Events 1 and 2 read as zeros, so
// the dump shows kZeroRecordDump twice. The listing leaves them out: they are Raubritter records
// (item 0) whose start and deadline years are equal, both 0.
TEST(DamagedSave, EventsPastTheEndAreAllZeroAndSkipped) {
  TempDir dir;
  SaveBuilder save;
  save.event(0).giver(10).item(1).destination(0).start_date(1, 0, 1400).deadline(1, 0, 1401);
  save.event_count(3);
  save.truncate_at(save.event_offset(1));  // the file ends right after event 0
  write_game(dir.path(), save);
  // No location is added here, so the place name is empty and two blanks stay between "at" and
  // "by". The listing prints stored month 0 as 01, while the dump below keeps it as 00.
  const std::string entry = "Return Copper Ewer to Mayor at  by 1401/01/01 \n\n";
  expect_run(dir.path(), {"5"}, blank_header() + entry, kExitOk);
  expect_run(dir.path(), {"5", "v"},
             std::string("\nevents que: 3\n\n"
                         " 0    0/00/00 1400/00/01 1401/00/01\n"
                         "  10    0    0    0    0    0    0    0    0    0    1 \n"
                         "  0A   00   00   00   00   00   00   00   00   00   01 \n"
                         "Mayor: Return Copper Ewer from:  to: \n"
                         "\n\n") +
                 kZeroRecordDump + kZeroRecordDump + blank_header() + entry,
             kExitOk);
}

// Each index without a name follows a good lookup of the same kind: item 40 comes after Copper
// Ewer, destination 300 after Holt7, delivery place 500 after Holt4. A name kept from the lookup
// before would therefore show up in the output, so keep this order when changing the events.
TEST(DamagedSave, NamesPastTheEndAreEmptyNotThePreviousName) {
  TempDir dir;
  SaveBuilder save;
  add_landmarks(save);
  // Deadline year 1499 turns an item record into a Get and Deliver pair without a limit. Event 1
  // has an earlier year, 1403, and becomes a Return line with a date.
  save.event(0)
      .giver(10)
      .item(1)
      .destination(3)
      .delivery_place(4)
      .start_date(1, 0, 1400)
      .deadline(0, 0, 1499);
  save.event(1).giver(10).item(40).destination(7).start_date(1, 0, 1400).deadline(1, 0, 1403);
  // Destination 300 has neither a name nor a position. It counts as lying at (0, 0), northwest of
  // Holt0, so the direction phrase is still printed after the empty name.
  save.event(2).giver(10).item(0).destination(300).start_date(1, 0, 1400).deadline(0, 0, 1499);
  save.event(3)
      .giver(10)
      .item(1)
      .destination(5)
      .delivery_place(500)
      .start_date(1, 0, 1400)
      .deadline(0, 0, 1499);
  write_game(dir.path(), save);
  expect_run(dir.path(), {"5"},
             blank_header() +
                 "Get Copper Ewer from Holt3 (no limit from 1400/01/01)\n"
                 "Deliver to Mayor at Holt4\n\n"
                 "Return  to Mayor at Holt7 by 1403/01/01 \n\n"
                 "Raubritter Quest (Mayor) - go to -  (NW of Holt0) (no limit from 1400/01/01)\n\n"
                 "Get Copper Ewer from Holt5 (no limit from 1400/01/01)\n"
                 "Deliver to Mayor at \n\n",
             kExitOk);
}

// The stored count limits which positions are loaded, not which names can be read: Far95 and Holt3
// are printed in all cases, even for -5, and only the phrase after Far95 changes.
TEST(DamagedSave, StoredLocationCountDecidesTheSlotsLoaded) {
  struct Case {
    int stored;
    const char* phrase;
  };
  // Slot 95 needs a count of at least 96. With 92 or 95 the named landmarks are loaded but slot 95
  // is not, so Far95 counts as (0, 0), northwest of Holt0. With 96 its real position (555, 555) is
  // used, southeast of Holt55. 421 is above the limit of 420 and gives the same result as 96.
  const Case kCases[] = {
      {-5, "(SE of ) "},  // nothing loaded: every landmark is (0, 0) with no name
      {0, "(SE of ) "},        {60, "(SE of ) "},  // slot 60, the first not loaded, lies on (0, 0)
      {92, "(NW of Holt0) "},  {95, "(NW of Holt0) "},
      {96, "(SE of Holt55) "}, {421, "(SE of Holt55) "},  // the file ends after record 95
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.stored);
    TempDir dir;
    SaveBuilder save;
    add_landmarks(save);
    save.location(95, 555, 555, "Far95").location_count(c.stored);
    save.event(0).giver(10).item(0).destination(95).start_date(1, 0, 1400).deadline(0, 0, 1499);
    // Destination 3 is the control: a destination up to 91 gets no direction phrase, so this line
    // must stay the same for every stored count.
    save.event(1).giver(10).item(0).destination(3).start_date(1, 0, 1400).deadline(0, 0, 1499);
    write_game(dir.path(), save);
    expect_run(dir.path(), {"5"},
               blank_header() + "Raubritter Quest (Mayor) - go to - Far95 " + c.phrase +
                   "(no limit from 1400/01/01)\n\n"
                   "Raubritter Quest (Mayor) - go to - Holt3 (no limit from 1400/01/01)\n\n",
               kExitOk);
  }
}

TEST(DamagedSave, AtMost420SlotsAndDestinationsBeyondThemLieAtTheOrigin) {
  TempDir dir;
  SaveBuilder save;
  add_landmarks(save);
  // Both at (555, 555) in the file; only slot 419 is loaded.
  save.location(419, 555, 555, "Far419").location(420, 555, 555, "Far420");
  // The last loaded slot, the first one beyond the limit, a number with no record in the file, and
  // the largest signed 16-bit value.
  const int kDestinations[] = {419, 420, 500, 32767};
  int i = 0;
  for (int destination : kDestinations) {
    save.event(i++)
        .giver(10)
        .item(0)
        .destination(destination)
        .start_date(1, 0, 1400)
        .deadline(0, 0, 1499);
  }
  write_game(dir.path(), save);
  // Far420 keeps its name, since that is read from the file, but its position is not loaded and
  // falls back to (0, 0). Had slot 420 been loaded, its line would end in "SE of Holt55" like the
  // one for Far419.
  const std::string listing =
      "Raubritter Quest (Mayor) - go to - Far419 (SE of Holt55) (no limit from 1400/01/01)\n\n"
      "Raubritter Quest (Mayor) - go to - Far420 (NW of Holt0) (no limit from 1400/01/01)\n\n"
      "Raubritter Quest (Mayor) - go to -  (NW of Holt0) (no limit from 1400/01/01)\n\n"
      "Raubritter Quest (Mayor) - go to -  (NW of Holt0) (no limit from 1400/01/01)\n\n";
  expect_run(dir.path(), {"5"}, blank_header() + listing, kExitOk);
  // The dump names the nearest landmark without a direction, so (near Holt0) stands where the
  // listing has (NW of Holt0). "from: Holt0" comes from the origin, which the events leave at 0.
  const std::string dump =
      "\nevents que: 4\n\n"
      " 0    0/00/00 1400/00/01 1499/00/00\n"
      "  10  419    0    0    0    0    0    0    0    0    0 \n"
      "  0A   1A3   00   00   00   00   00   00   00   00   00 \n"
      "Mayor: Kill Raubritter from: Holt0 to: Far419 (near Holt55) \n"
      "\n\n"
      " 0    0/00/00 1400/00/01 1499/00/00\n"
      "  10  420    0    0    0    0    0    0    0    0    0 \n"
      "  0A   1A4   00   00   00   00   00   00   00   00   00 \n"
      "Mayor: Kill Raubritter from: Holt0 to: Far420 (near Holt0) \n"
      "\n\n"
      " 0    0/00/00 1400/00/01 1499/00/00\n"
      "  10  500    0    0    0    0    0    0    0    0    0 \n"
      "  0A   1F4   00   00   00   00   00   00   00   00   00 \n"
      "Mayor: Kill Raubritter from: Holt0 to:  (near Holt0) \n"
      "\n\n"
      " 0    0/00/00 1400/00/01 1499/00/00\n"
      "  10 32767    0    0    0    0    0    0    0    0    0 \n"
      "  0A   7FFF   00   00   00   00   00   00   00   00   00 \n"
      "Mayor: Kill Raubritter from: Holt0 to:  (near Holt0) \n"
      "\n\n";
  expect_run(dir.path(), {"5", "v"}, dump + blank_header() + listing, kExitOk);
}

// A giver without a name is printed as # and its number, in the dump and in the listing alike. 300
// is 0x12C and needs more than one byte, so a giver cut to its low byte would appear as #44.
TEST(DamagedSave, GiversBeyondTheTableAreNamedByNumber) {
  TempDir dir;
  SaveBuilder save;
  add_landmarks(save);
  save.event(0)
      .giver(12)
      .item(2)
      .destination(3)
      .origin(4)
      .start_date(1, 0, 1400)
      .deadline(1, 0, 1401);
  save.event(1)
      .giver(300)
      .item(0)
      .destination(5)
      .origin(6)
      .start_date(1, 0, 1400)
      .deadline(0, 0, 1499);
  write_game(dir.path(), save);
  expect_run(dir.path(), {"5", "v"},
             "\nevents que: 2\n\n"
             " 0    0/00/00 1400/00/01 1401/00/01\n"
             "  12    3    0    0    0    0    0    0    0    4    2 \n"
             "  0C   03   00   00   00   00   00   00   00   04   02 \n"
             "#12: Return Salt Barrel from: Holt4 to: Holt3\n"
             "\n\n"
             " 0    0/00/00 1400/00/01 1499/00/00\n"
             " 300    5    0    0    0    0    0    0    0    6    0 \n"
             "  12C   05   00   00   00   00   00   00   00   06   00 \n"
             "#300: Kill Raubritter from: Holt6 to: Holt5\n"
             "\n\n" +
                 blank_header() +
                 "Return Salt Barrel to #12 at Holt3 by 1401/01/01 \n\n"
                 "Raubritter Quest (#300) - go to - Holt5 (no limit from 1400/01/01)\n\n",
             kExitOk);
}

// The junk lies at 393, 947 and 111193, all below 393 + 554 * 255 = 141663. A reader that stepped
// over too few blocks could take it for counts or names, and the output would no longer match.
TEST(DamagedSave, LargestBlockCountPlacesEverythingBehindTheBlocks) {
  TempDir dir;
  SaveBuilder save;
  add_landmarks(save);
  save.block_count(255).location(92, 550, 510, "Far92");
  save.event(0)
      .giver(5)
      .item(1)
      .destination(92)
      .delivery_place(4)
      .start_date(5, 0, 1402)
      .deadline(0, 0, 1499);
  // Junk inside the blocks, where counts would lie for a smaller block_count.
  save.poke(393, {7, 0}).poke(393 + 554, {9, 0}).poke(393 + 554 * 200, text_bytes("ABCDEFGH"));
  write_game(dir.path(), save);
  // Far92 at (550, 510) gets its phrase from the location table, so this text depends on both the
  // events and the locations being found behind the blocks.
  const std::string listing =
      "Get Copper Ewer from Far92 (N of Holt55) (no limit from 1402/01/05)\n"
      "Deliver to Pharmacist at Holt4\n\n";
  expect_run(dir.path(), {"5"}, blank_header() + listing, kExitOk);
  expect_run(dir.path(), {"5", "v"},
             "\nevents que: 1\n\n"
             " 0    0/00/00 1402/00/05 1499/00/00\n"
             "   5   92    4    0    0    0    0    0    0    0    1 \n"
             "  05   5C   04   00   00   00   00   00   00   00   01 \n"
             "Pharmacist: Get Copper Ewer from: Holt4 to: Far92 (near Holt55) \n"
             "\n\n" +
                 blank_header() + listing,
             kExitOk);
}

}  // namespace
}  // namespace ridedov::cli
