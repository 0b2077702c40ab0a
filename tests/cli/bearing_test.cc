// The bearing phrase of destinations beyond the 92 landmarks: nearest landmark and direction.
#include <gtest/gtest.h>

#include <string>

#include "harness.h"
#include "world.h"

namespace ridedov::cli {
namespace {

TEST(BearingPhrase, DirectionAndNearestLandmark) {
  struct Case {
    int x, y;
    const char* phrase;
  };
  const Case kCases[] = {
      // Around Holt55 at (550, 550).
      {550, 510, "(N of Holt55) "},
      {550, 590, "(S of Holt55) "},
      {590, 550, "(E of Holt55) "},
      {510, 550, "(W of Holt55) "},
      {570, 530, "(NE of Holt55) "},
      {570, 570, "(SE of Holt55) "},
      {530, 570, "(SW of Holt55) "},
      {530, 530, "(NW of Holt55) "},
      {560, 558, "(SE of Holt55) "},  // distances along the axes 2 apart: diagonal
      {560, 557, "(E of Holt55) "},   // 3 apart: cardinal
      {558, 540, "(NE of Holt55) "},
      {557, 540, "(N of Holt55) "},
      {550, 548, "(NE of Holt55) "},  // 2 due north
      {549, 550, "(SW of Holt55) "},  // 1 due west
      {550, 550, "(SE of Holt55) "},  // on the landmark itself
      // Ties in distance go to the lowest slot.
      {600, 550, "(E of Holt55) "},   // Holt55 and Holt56
      {600, 600, "(SE of Holt55) "},  // Holt55, Holt56, Holt65 and Holt66
      {100, 50, "(E of Holt0) "},     // Holt0 and Holt1
      // Far outside the grid; differences beyond 16 bits.
      {-30000, -30000, "(NW of Holt0) "},
      {32767, 32767, "(S of Holt89) "},
      {-32768, 32767, "(W of Holt90) "},
      // Landmark names longer than 10 characters are cut to 10.
      {350, 310, "(N of Wolkenstad) "},
      {450, 452, "(SE of Brightwate) "},
  };
  TempDir dir;
  SaveBuilder save;
  add_landmarks(save);
  save.location(33, 350, 350, "Wolkenstadtheim");
  save.location(44, 450, 450, "Brightwater Crossing");
  std::string want = blank_header();
  int i = 0;
  for (const Case& c : kCases) {
    const int slot = 92 + i;
    const std::string name = "Far" + std::to_string(slot);
    save.location(slot, c.x, c.y, name);
    save.event(i++).giver(10).item(0).destination(slot).start_date(1, 0, 1400).deadline(0, 0, 1499);
    want += "Raubritter Quest (Mayor) - go to - " + name + " " + c.phrase +
            "(no limit from 1400/01/01)\n\n";
  }
  write_game(dir.path(), save);
  expect_run(dir.path(), {"5"}, want, kExitOk);
}

TEST(BearingPhrase, AllEntryShapesCarryIt) {
  TempDir dir;
  SaveBuilder save;
  add_landmarks(save);
  save.location(92, 550, 510, "Kettlebrook");
  save.location(93, 850, 620, "Marrowgate");  // Holt68 at (850, 650)
  save.event(0)
      .giver(5)
      .item(1)
      .destination(92)
      .delivery_place(93)
      .start_date(5, 0, 1402)
      .deadline(0, 0, 1499);
  save.event(1).giver(10).item(2).destination(93).start_date(1, 2, 1401).deadline(9, 11, 1403);
  save.event(2).giver(7).item(0).destination(92).start_date(1, 0, 1404).deadline(15, 3, 1405);
  write_game(dir.path(), save);
  expect_run(dir.path(), {"5"},
             blank_header() +
                 "Get Copper Ewer from Kettlebrook (N of Holt55) (no limit from 1402/01/05)\n"
                 "Deliver to Pharmacist at Marrowgate\n\n"
                 "Return Salt Barrel to Mayor at Marrowgate (N of Holt68) by 1403/12/09 \n\n"
                 "Raubritter Quest (Hanseatic League) - go to - Kettlebrook (N of Holt55) by "
                 "1405/04/15 \n\n",
             kExitOk);
}

}  // namespace
}  // namespace ridedov::cli
