#include "map/marker_grid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "map/style.h"

namespace ridedov::map {
namespace {

TEST(MarkerHalfWidth, RoomForTheDigitsNeverNarrowerThanTall) {
  EXPECT_EQ(kMarkerHeight / 2, marker_half_width(1));
  EXPECT_EQ(100, marker_half_width(99));
  EXPECT_EQ(135, marker_half_width(100));
  EXPECT_EQ(205, marker_half_width(10000));
}

TEST(MarkerHalfWidth, UpToFiveDigitsFitInsideEveryShape) {
  // The digits' box about the centre: a bold digit's advance at most kMarkerDigit, their
  // tops and the baseline kMarkerNumberDrop below the centre, a digit 75 tenths tall; and a
  // tenth of a marker's height clear of the edge all round.
  constexpr Tenths kDigitTall = 75, kClear = 15;
  const Tenths top = kMarkerNumberDrop - kDigitTall;
  const Tenths reach = std::max(-top, kMarkerNumberDrop);  // the farther of top and baseline
  for (const int number : {7, 42, 999, 1000, 32767}) {
    for (const report::QuestKind kind : report::kQuestKinds) {
      SCOPED_TRACE(std::to_string(number) + " " + report::quest_kind_name(kind));
      const Tenths hw = marker_half_width(number, kind), hh = kMarkerHeight / 2;
      const Tenths half_text =
          static_cast<Tenths>(std::to_string(number).size()) * kMarkerDigit / 2;
      // A pill's round ends, a square's flat ones, the diamond's points: the shape's half width
      // at the digits' farthest height.
      Tenths room = hw - hh / 10;  // a Return square's inset
      if (kind == report::QuestKind::kGet) {
        room = hw - hh + isqrt(hh * hh - reach * reach);
      } else if (kind == report::QuestKind::kRaubritter) {
        room = hw - reach;
      }
      EXPECT_GE(room, half_text + kClear);
      EXPECT_LE(reach + kClear, hh);
    }
  }
}

TEST(MarkerGrid, AsNearSquareAsTheCountAllowsFilledRowByRow) {
  MarkerGrid grid;
  grid.columns = 3;
  grid.lines = 2;
  grid.cell_width = 210;
  grid.centre = {1000, 1000};
  EXPECT_EQ((Box{685, 790, 1315, 1210}), grid.box());
  EXPECT_EQ((Point{790, 895}), grid.marker_at(0));
  EXPECT_EQ((Point{1210, 895}), grid.marker_at(2));
  EXPECT_EQ((Point{790, 1105}), grid.marker_at(3)) << "the next row";
}

TEST(SettleMarkerGrids, OnItsPointUnlessThatIsTaken) {
  const Box view{0, 0, 20000, 20000};
  std::vector<MarkerGrid> grids(3);
  const std::vector<QuestTableRow> rows = [] {
    std::vector<QuestTableRow> r(3);
    for (int i = 0; i < 3; ++i) r[static_cast<std::size_t>(i)].marker = i + 1;
    return r;
  }();
  // The second grid lies on the first's point; the third is the most urgent.
  const Point at[3] = {{5000, 5000}, {5000, 5000}, {9000, 5000}};
  const int first_row[3] = {1, 2, 0};
  for (std::size_t i = 0; i < 3; ++i) {
    grids[i].at = at[i];
    grids[i].rows = {&rows[static_cast<std::size_t>(first_row[i])]};
    grids[i].cell_width = 2 * marker_half_width(1) + kMarkerGap;
  }
  // Another place's dot near the third grid's point pushes it off.
  settle_marker_grids({at[0], at[2], {9000, 5100}}, view, &grids);
  EXPECT_EQ(at[0], grids[0].centre) << "the earlier marker keeps the point";
  EXPECT_NE(at[1], grids[1].centre);
  EXPECT_FALSE(grids[1].box().overlaps(grids[0].box().grown(10)));
  EXPECT_NE(at[2], grids[2].centre);
  EXPECT_FALSE(grids[2].box().overlaps(box_around({9000, 5100}, 45, 45)));
  EXPECT_TRUE(grids[2].box().overlaps(box_around(at[2], 200, 200))) << "as near as it can";
}

TEST(SettleMarkerGrids, KeepsWellInsideTheViewWhenItCan) {
  const QuestTableRow row;
  std::vector<MarkerGrid> grids(1);
  grids[0].at = {50, 50};
  grids[0].rows = {&row};
  grids[0].cell_width = 210;
  const Box view{0, 0, 5000, 5000};
  settle_marker_grids({}, view, &grids);
  EXPECT_TRUE(grids[0].box().inside(view.grown(-100)));
  // Outside the view, a point keeps its grid.
  grids[0].at = grids[0].centre = {-3000, 50};
  settle_marker_grids({}, view, &grids);
  EXPECT_EQ((Point{-3000, 50}), grids[0].centre);
}

}  // namespace
}  // namespace ridedov::map
