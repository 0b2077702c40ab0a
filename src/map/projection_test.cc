/*
 * Checks the choice of frame and the scaling of game points into the picture. The frame tests
 * build a save, turn it into an overview and pass its real quest table on, so the rows' map flags
 * are exercised too. The projection test needs no save and works from frames given as plain
 * numbers.
 */
#include "map/projection.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/overview.h"

namespace ridedov::map {
namespace {

using fixture::ItemListBuilder;
using fixture::SaveBuilder;

GameFrame frame_for(const SaveBuilder& save) {
  const report::SaveOverview overview = fixture::overview_from(save, ItemListBuilder());
  return frame_of(overview, quest_table(overview));
}

// Sets a destination but no delivery place, so each quest adds just one place to the frame.
void raubritter(SaveBuilder* save, int i, int destination) {
  save->event(i).giver(1).destination(destination).start_date(1, 0, 1420).deadline(0, 0, 1499);
}

void expect_frame(const GameFrame& want, const GameFrame& got) {
  EXPECT_EQ(want.x0, got.x0);
  EXPECT_EQ(want.y0, got.y0);
  EXPECT_EQ(want.x1, got.x1);
  EXPECT_EQ(want.y1, got.y1);
}

TEST(FrameOf, TheQuestsPlacesWithoutFarOutliersAndTheLandmarksNear) {
  SaveBuilder save;
  // Quests at four places close together and one far off; a landmark near them and one far.
  save.location(100, 0, 0, "A").location(101, 100, 50, "B").location(102, 50, 100, "C");
  // Sorted x values are 0, 50, 100, 100, 5000, with quartiles 50 and 100, so the limits are -100
  // and 250 and 5000 falls out.
  save.location(103, 100, 100, "D").location(104, 5000, 60, "Outlier");
  save.location(0, 120, -20, "Near landmark").location(1, 900, 900, "Far landmark");
  save.location(105, -40, -40, "Near place, no landmark");
  for (int i = 0; i < 5; ++i) raubritter(&save, i, 100 + i);
  // The core is 0 to 100 each way and the pad 25, which admits the landmark at 120, -20 but not
  // the one at 900, 900.
  expect_frame({0, -20, 120, 100}, frame_for(save));
}

TEST(FrameOf, EveryPlaceWithoutQuestsAndThirtyTwoSquaresAtLeast) {
  SaveBuilder save;
  save.location(100, 10, 10, "A").location(101, 20, 10, "B");
  {
    SCOPED_TRACE("widened about its middle");
    // x spans 10 and lacks 22, so it starts 11 lower; y spans 0 and starts 16 lower.
    expect_frame({-1, -6, 31, 26}, frame_for(save));
  }
  SCOPED_TRACE("no places");
  // Without points the frame is returned before the widening, so it stays zero.
  expect_frame({0, 0, 0, 0}, frame_for(SaveBuilder()));
}

TEST(Projection, TheLongerSideTakesTheSpanCentredInAtLeastTheLeastWidth) {
  const Projection wide({0, 0, 200, 100}, 10000);
  EXPECT_EQ(10000 + 2 * kMargin, wide.width());
  EXPECT_EQ((Point{kMargin, kCaption + kMargin}), wide.at(0, 0));
  EXPECT_EQ((Point{kMargin + 10000, kCaption + kMargin + 5000}), wide.at(200, 100));
  // One square is 10000 / 200 = 50 tenths.
  EXPECT_EQ((Point{kMargin - 50, kCaption + kMargin - 50}), wide.at(-1, -1)) << "outside";
  EXPECT_EQ((Box{0, kCaption, 10800, kCaption + 5000 + 2 * kMargin}), wide.view());

  const Projection tall({0, 0, 10, 100}, 4000);
  EXPECT_EQ(kMinWidth, tall.width()) << "room for the legend";
  // The frame is 10 * 4000 / 100 = 400 tenths wide, and half of the remaining width lies on its
  // left.
  EXPECT_EQ((kMinWidth - 400) / 2, tall.at(0, 0).x) << "the frame centred";
}

}  // namespace
}  // namespace ridedov::map
