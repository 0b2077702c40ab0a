/*
 * Builds small saves in code, turns each into an overview and a quest table, lays out the map and
 * measures the marks on it. Data runs one way, from save to overview to rows to map, and one test
 * skips that path by handing a MarkerList its grids directly. Positions are whole tenths with y
 * growing downwards. Many checks are relations between marks, such as lying on an edge, staying
 * inside the frame or not overlapping, so they are written with the style constants instead of
 * plain numbers. Where a check could pass without testing anything, a count afterwards shows that
 * the case did occur.
 */
#include "map/map_layout.h"

#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "map/style.h"
#include "support/overview.h"

namespace ridedov::map {
namespace {

using fixture::ItemListBuilder;
using fixture::SaveBuilder;

// A quest with no time limit: Raubritter without an item, else Return, or Get with a delivery.
void quest(SaveBuilder* save, int i, int destination, int item = 0, int delivery = -1) {
  auto& e = save->event(i).giver(1).item(item).destination(destination);
  e.start_date(1, 0, 1420).deadline(0, 0, 1499);
  // Slot 0 is a real place to deliver to, so a negative number stands for no delivery.
  if (delivery >= 0) e.delivery_place(delivery);
}

// Keeps what a map was laid out from beside the map. The marks reach their row and place through
// pointers, which the tests still follow after lay_out has returned, so the overview and the rows
// have to live as long as the map.
struct Laid {
  report::SaveOverview overview;
  std::vector<QuestTableRow> rows;
  MapLayout map;
};

// Runs the whole path for one save. The three steps depend on each other in this order: the table
// is made from the overview, and the map from both. Only item 1 has a name here, so quests with an
// item use that number.
Laid lay_out(const SaveBuilder& save, bool with_legend = true) {
  ItemListBuilder items;
  items.item(1, "Copper Ewer");
  // The overview goes straight into the result, and the later steps read it from there, so that
  // the map refers to the copy that is returned and not to a local one.
  Laid laid{fixture::overview_from(save, items), {}, {}};
  laid.rows = quest_table(laid.overview);
  laid.map = lay_out_map(laid.overview, laid.rows, with_legend);
  return laid;
}

TEST(MapLayout, ALoneMarkerSitsOnItsPlaceInTheSmallestFrame) {
  SaveBuilder save;
  save.location(0, 100, 100, "Aldermoor");
  quest(&save, 0, 0);
  const Laid laid = lay_out(save);
  const MapLayout& map = laid.map;
  // One place is framed 32 squares each way: the frame's span, centred under the caption.
  EXPECT_EQ((Box{0, kCaption, kMapSpan + 2 * kMargin, kCaption + kMapSpan + 2 * kMargin}),
            map.frame);
  ASSERT_EQ(1u, map.places.size());
  const Point dot = map.places[0].dot;
  // The frame is the span plus a margin on both sides, so its middle, and the lone dot, is a
  // margin and half a span from the left edge; the caption shifts it down.
  EXPECT_EQ((Point{kMargin + kMapSpan / 2, kCaption + kMargin + kMapSpan / 2}), dot);
  ASSERT_EQ(1u, map.markers.size());
  // The spot is the point the marker belongs to, the centre is where it is drawn. They are equal
  // while a one-marker grid rests on its point, and then no leader is needed.
  EXPECT_EQ(dot, map.markers[0].centre);
  EXPECT_EQ(dot, map.markers[0].spot);
  EXPECT_EQ(marker_half_width(1, report::QuestKind::kRaubritter), map.markers[0].half_width);
  EXPECT_EQ(kMarkerHeight / 2, map.markers[0].half_height);
  EXPECT_TRUE(map.leaders.empty());
  EXPECT_TRUE(map.arrows.empty());
  EXPECT_FALSE(map.places[0].ring);
  EXPECT_EQ(1u, map.summary.drawn);
  EXPECT_EQ(0u, map.summary.beyond_count);
  ASSERT_EQ(1u, map.labels.size());
  EXPECT_TRUE(map.labels[0].placement.shown());
  EXPECT_EQ("Aldermoor", map.labels[0].text);
}

// The markers come in the table's order whatever order the grids hold them in, each at its
// place in its own grid; rows off the map have none.
TEST(MarkerList, TableOrderFromGridsInAnyOrder) {
  // Row r carries marker r + 1, so rows 0, 2, 3 and 4 below stand for markers 1, 3, 4 and 5, and
  // marker 2 is the one without a grid.
  std::vector<QuestTableRow> rows(5);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    rows[r].marker = static_cast<int>(r) + 1;
    rows[r].kind = report::QuestKind::kReturn;
  }
  std::vector<MarkerGrid> grids(2);
  grids[0].rows = {&rows[2], &rows[4]};  // the grid of the later rows first
  grids[1].rows = {&rows[0], &rows[3]};  // row 1 is off the map
  for (std::size_t g = 0; g < grids.size(); ++g) {
    // The grids are 5000 tenths apart, so a marker given the wrong grid cannot match the expected
    // centre by chance.
    grids[g].at = grids[g].centre = {1000 + 5000 * static_cast<Tenths>(g), 800};
    grids[g].cell_width = 2 * marker_half_width(5) + kMarkerGap;
    // With two columns and the one line a grid starts with, index 0 is the left cell and index 1
    // the right, half a cell either side of the centre.
    grids[g].columns = 2;
  }
  // The list takes the grids over and empties their rows, so the expected positions are worked out
  // from a copy made before the move.
  const std::vector<MarkerGrid> copy = grids;
  const MarkerList markers(std::move(grids), rows);
  struct Want {
    int marker;
    std::size_t grid, index;
  };
  // For example, marker 4 is rows[3], which is the second entry of grids[1], hence grid 1, index
  // 1.
  const Want kWant[] = {{1, 1, 0}, {3, 0, 0}, {4, 1, 1}, {5, 0, 1}};
  ASSERT_EQ(std::size(kWant), markers.size());
  std::size_t i = 0;
  for (const QuestMark& m : markers) {
    SCOPED_TRACE(i);
    const Want& want = kWant[i];
    EXPECT_EQ(want.marker, m.row->marker);
    EXPECT_EQ(copy[want.grid].marker_at(want.index), m.centre);
    EXPECT_EQ(copy[want.grid].at, m.spot);
    // Indexing and iterating must give the same marks in the same order.
    EXPECT_EQ(markers[i].centre, m.centre);
    ++i;
  }
  EXPECT_TRUE(markers.grids()[0].rows.empty()) << "the rows given up";
  EXPECT_TRUE(MarkerList().empty());
}

TEST(MapLayout, ArrowsRunFromTheMarkersEdgeToShortOfTheRing) {
  SaveBuilder save;
  save.location(0, 0, 0, "Aldermoor").location(1, 300, 200, "Gullhaven");
  save.location(2, 0, 200, "Tarnby");
  quest(&save, 0, 0, 1, 1);  // fetched at Aldermoor, delivered to Gullhaven
  quest(&save, 1, 2, 1, 0);  // fetched at Tarnby, delivered to Aldermoor, where a marker is
  const Laid laid = lay_out(save);
  const MapLayout& map = laid.map;
  ASSERT_EQ(2u, map.arrows.size());
  for (const ArrowMark& arrow : map.arrows) {
    SCOPED_TRACE(arrow.marker);
    // The slot serves as an index here only because this save fills slots 0, 1 and 2 without a gap
    // and all three places are on the map.
    const PlaceMark& to = map.places[static_cast<std::size_t>(arrow.slot)];
    EXPECT_TRUE(to.ring);
    const Tenths gap = distance(arrow.to, to.dot);
    // The arrow stops 14 tenths outside the ring; one tenth more is allowed because its end is
    // rounded to whole tenths.
    EXPECT_GE(gap, kRing + 14);
    EXPECT_LE(gap, kRing + 15);
    std::optional<QuestMark> from;
    // An arrow knows its marker by number only, so the mark is searched for.
    for (const QuestMark& m : map.markers) {
      if (m.row->marker == arrow.marker) from = m;
    }
    ASSERT_TRUE(from.has_value());
    const Tenths dx = arrow.from.x - from->centre.x, dy = arrow.from.y - from->centre.y;
    // One offset must equal a half side exactly, and the two checks below keep the other within
    // its own half side. Together they put the start on the rectangle's border and not merely on
    // the line through an edge.
    EXPECT_TRUE((dx == from->half_width || dx == -from->half_width) ||
                (dy == from->half_height || dy == -from->half_height))
        << "on the marker's edge";
    EXPECT_LE(dx * dx, from->half_width * from->half_width);
    EXPECT_LE(dy * dy, from->half_height * from->half_height);
    // The box spans the marker's centre and the ring's dot. An arrow leaving by the far side of
    // the marker, or running past the dot, would have an end outside it.
    const Box between = spanning(box_around(from->centre, 0, 0), box_around(to.dot, 0, 0));
    EXPECT_TRUE(between.holds(arrow.from) && between.holds(arrow.to)) << "on the way there";
  }
  EXPECT_FALSE(map.places[2].ring) << "Tarnby delivers nothing";
}

TEST(MapLayout, MarkersOnOnePointShareAGridAndCrowdedGridsMoveAside) {
  SaveBuilder save;
  // Squares of ten tenths: the two towns lie a tenth of a marker apart.
  save.location(0, 0, 0, "Aldermoor").location(1, 1, 0, "Gullhaven").location(2, 1000, 0, "Far");
  // Two quests on Aldermoor make one grid of two columns and one line; Gullhaven and Far each get
  // a grid of a single marker.
  quest(&save, 0, 0);
  quest(&save, 1, 0);
  quest(&save, 2, 1);
  quest(&save, 3, 2);
  const Laid laid = lay_out(save);
  const MapLayout& map = laid.map;
  ASSERT_EQ(4u, map.markers.size());
  const QuestMark& a = map.markers[0];
  const QuestMark& b = map.markers[1];
  EXPECT_EQ(a.spot, b.spot);
  EXPECT_EQ(a.centre.y, b.centre.y) << "two markers side by side";
  // Neighbouring centres are one cell apart, and a cell is the widest marker plus the gap.
  EXPECT_EQ(2 * a.half_width + kMarkerGap, b.centre.x - a.centre.x);
  // Each grid would cover the other town's dot on its point: both gave way, with a leader
  // from each place to its grid; the lone one far off stays on its point.
  const QuestMark& moved = map.markers[2];
  EXPECT_NE(moved.spot, moved.centre);
  EXPECT_EQ(map.markers[3].spot, map.markers[3].centre);
  ASSERT_EQ(2u, map.leaders.size());
  EXPECT_EQ(a.spot, map.leaders[0].from) << "in the grids' order";
  EXPECT_EQ(moved.spot, map.leaders[1].from);
  // Half a gap on every side turns a lone marker back into its grid's cell, which is the box the
  // leader has to reach.
  const Box moved_box = box_around(moved.centre, moved.half_width + kMarkerGap / 2,
                                   moved.half_height + kMarkerGap / 2);
  EXPECT_TRUE(moved_box.holds(map.leaders[1].to)) << "the leader reaches the grid";
  for (const QuestMark* other : {&a, &b}) {
    EXPECT_FALSE(box_around(other->centre, other->half_width, other->half_height)
                     .overlaps(box_around(moved.centre, moved.half_width, moved.half_height)));
  }
}

TEST(MapLayout, LabelsInTheFirstViewStayInsideIt) {
  SaveBuilder save;
  // Landmarks at the frame's corners and edges, so that the first choice often falls outside.
  const int points[][2] = {{0, 0}, {400, 0}, {0, 300}, {400, 300}, {200, 0}, {0, 150}, {400, 150}};
  for (int i = 0; i < 7; ++i) {
    save.location(i, points[i][0], points[i][1], "Landmark town " + std::to_string(i));
    quest(&save, i, i);
  }
  const Laid laid = lay_out(save);
  const MapLayout& map = laid.map;
  // One label for each landmark, so the loop below cannot pass by skipping a name.
  ASSERT_EQ(7u, map.labels.size());
  for (const LabelMark& label : map.labels) {
    SCOPED_TRACE(label.text);
    EXPECT_TRUE(label.placement.shown());
    EXPECT_TRUE(map.frame.holds(label.dot));
    EXPECT_TRUE(label.placement.box.inside(map.frame));
    // `around` is the box that candidate_box sets a name beside, so a name must stay off it as
    // well as inside the frame.
    EXPECT_FALSE(label.placement.box.overlaps(label.around));
  }
}

// Twenty towns close together with forty quests, some delivered to their neighbours, and
// landmarks without quests around the frame's edges.
SaveBuilder crowded_save() {
  // The bytes above ASCII are written as escapes. One is octal because a hex escape takes in every
  // hex digit that follows, and the next letter there is a c.
  static const char* const kNames[] = {
      "Brackenholt", "Ulmsfurt",       "Kesselried", "Tamwald",    "Ostergrund",
      "Fennwick",    "Dornach",        "Harlstein",  "Mirrental",  "Quellby",
      "Sandh\x94he", "Wiesenbr\201ck", "Gorsemoor",  "Lindau Fen", "Rabenstock",
      "Eulenbach",   "Kr\x84henfeld",  "Birkmoos",   "Tannhag",    "Weidensto\xE1"};
  SaveBuilder save;
  // Five columns by four lines, 7 squares apart across and 6 down: x runs from 200 to 228 and y
  // from 200 to 218.
  for (int i = 0; i < 20; ++i) save.location(i, 200 + (i % 5) * 7, 200 + (i / 5) * 6, kNames[i]);
  for (int i = 0; i < 14; ++i) {
    // The distance grows from 18 to 57 squares, to the left for even i and to the right for odd i.
    const int d = 18 + i * 3;  // from inside the frame's pad to beyond it
    save.location(40 + i, i % 2 == 0 ? 200 - d : 228 + d, 190 + i * 4,
                  "Grenzmark " + std::to_string(i));
  }
  for (int i = 0; i < 40; ++i) {
    // Since 7 and 20 share no factor, the forty quests reach each town exactly twice. Every third
    // quest is a Get, the next a Raubritter and the next a Return. A Get never delivers to its own
    // destination, as 7i and i + 5 always differ by an odd number: i = 3 is fetched at town 1 and
    // delivered to town 8.
    quest(&save, i, (i * 7) % 20,
          i % 3 == 0   ? 1
          : i % 3 == 1 ? 0
                       : 1,
          i % 3 == 0 ? (i + 5) % 20 : -1);
  }
  return save;
}

TEST(MapLayout, NamesCoverNoMarkerRingOrDotAndNoEdgeOfTheViewCutsOne) {
  const Laid laid = lay_out(crowded_save());
  const MapLayout& map = laid.map;
  ASSERT_EQ(40u, map.markers.size());
  std::size_t shown = 0;
  for (const LabelMark& label : map.labels) {
    SCOPED_TRACE(label.text);
    // In a crowd a name may find no room and is left out; the count after the loop makes sure that
    // enough were placed for the checks to mean something.
    if (!label.placement.shown()) continue;
    ++shown;
    const Box& b = label.placement.box;
    if (map.frame.holds(label.dot)) {
      EXPECT_TRUE(b.inside(map.frame));
    } else {
      EXPECT_FALSE(b.overlaps(map.frame)) << "beyond the view, wholly";
    }
    for (const QuestMark& m : map.markers) {
      EXPECT_FALSE(b.overlaps(box_around(m.centre, m.half_width, m.half_height))) << m.row->marker;
    }
    for (const PlaceMark& p : map.places) {
      // A place with a delivery ring is kept clear out to the ring, any other only to its dot.
      const Tenths r = p.ring ? kRing : kPlaceDot;
      EXPECT_FALSE(b.overlaps(box_around(p.dot, r, r))) << p.place->slot;
    }
  }
  EXPECT_GT(shown, 10u);
  std::size_t rings = 0;
  for (const PlaceMark& p : map.places) rings += p.ring ? 1u : 0u;
  EXPECT_GT(rings, 3u);
  std::size_t outside = 0;
  // Counts labels by their dot, whether or not the name was placed.
  for (const LabelMark& label : map.labels) outside += map.frame.holds(label.dot) ? 0u : 1u;
  EXPECT_GT(outside, 2u) << "some landmarks lie beyond the frame";
}

TEST(MapLayout, ANameKeepsOffTheDeliveryRingBesideIt) {
  // A delivery ring east of a town at every few tenths, so that at some the town's name would
  // reach the ring but not its dot.
  std::size_t near_misses = 0;
  // Gullhaven moves one square further east each time and has no marker of its own, so only its
  // ring and dot can be in the name's way.
  for (int dx = 40; dx <= 70; ++dx) {
    SCOPED_TRACE(dx);
    SaveBuilder save;
    save.location(0, 300, 300, "Aldermoor").location(1, 300 + dx, 300, "Gullhaven");
    save.location(2, 600, 300, "Tarnby");
    quest(&save, 0, 0);
    quest(&save, 1, 2, 1, 1);  // fetched at Tarnby, east, delivered to Gullhaven from there
    // Towns at the corners: a wide frame, where a square is a few tenths.
    const int corners[][2] = {{0, 0}, {600, 0}, {0, 600}, {600, 600}};
    for (int i = 0; i < 4; ++i) {
      save.location(3 + i, corners[i][0], corners[i][1], "Ecke " + std::to_string(i));
      quest(&save, 2 + i, 3 + i);
    }
    const Laid laid = lay_out(save);
    const MapLayout& map = laid.map;
    const PlaceMark& ring = map.places[1];
    ASSERT_TRUE(ring.ring);
    const LabelMark& town = map.labels[0];
    ASSERT_EQ("Aldermoor", town.text);
    // A name that found no room has no box to test.
    if (!town.placement.shown()) continue;
    const Box& b = town.placement.box;
    EXPECT_FALSE(b.overlaps(box_around(ring.dot, kRing, kRing)));
    // Where the first place to its right would have met the ring alone.
    const Box right =
        candidate_box(kLabelCandidates[0], town.dot, town.around, b.x1 - b.x0, b.y1 - b.y0);
    near_misses +=
        right.grown(5).overlaps(box_around(ring.dot, kRing, kRing)) &&
                !right.grown(5).overlaps(box_around(ring.dot, kLandmarkDot, kLandmarkDot))
            ? 1u
            : 0u;
  }
  EXPECT_GT(near_misses, 0u) << "some rings lie where only the ring is in the way";
}

TEST(MapLayout, ANameSetApartIsTiedToItsDot) {
  SaveBuilder save;
  save.location(0, 0, 0, "Aldermoor").location(1, 60, 40, "Gullhaven");
  save.location(2, 0, 60, "Tarnby");
  // Three lines of markers reach well above and below the grid's centre, which forces the name
  // away from the dot.
  for (int i = 0; i < 9; ++i) quest(&save, i, 0);  // a grid of three by three on Aldermoor
  quest(&save, 9, 2);                              // one marker on Tarnby
  const Laid laid = lay_out(save);
  const MapLayout& map = laid.map;
  ASSERT_EQ(3u, map.labels.size());
  const LabelMark& far = map.labels[0];
  ASSERT_EQ("Aldermoor", far.text);
  ASSERT_TRUE(far.placement.shown());
  ASSERT_TRUE(far.tied) << "beside the grid, well away from the dot";
  const Box& b = far.placement.box;
  EXPECT_TRUE(b.holds(far.tie_to));
  // Held by the box and level with one of its sides, the tie's end is on the border and does not
  // run into the text.
  EXPECT_TRUE(far.tie_to.x == b.x0 || far.tie_to.x == b.x1 || far.tie_to.y == b.y0 ||
              far.tie_to.y == b.y1)
      << "on the name's edge";
  EXPECT_GT(distance(far.dot, far.tie_to), kTieFrom);
  // The tie starts at the rim of the dot; a tenth either way allows for rounding.
  const Tenths from_dot = distance(far.dot, far.tie_from);
  EXPECT_GE(from_dot, kLandmarkDot - 1) << "from the dot's edge";
  EXPECT_LE(from_dot, kLandmarkDot + 1);
  // Tarnby comes before Gullhaven despite its higher slot, since places that quests name are
  // labelled first.
  const LabelMark& beside = map.labels[1];
  ASSERT_EQ("Tarnby", beside.text);
  ASSERT_TRUE(beside.placement.shown());
  EXPECT_TRUE(beside.tied) << "beside its one marker, a little more than kTieFrom away";
  // This is Gullhaven: without a quest it has no marker to push its name away.
  const LabelMark& near = map.labels[2];
  ASSERT_TRUE(near.placement.shown());
  EXPECT_FALSE(near.tied) << "a name beside its dot needs no line";
}

TEST(MapLayout, PlacesBeyondTheViewAreNamedWithTheirSide) {
  SaveBuilder save;
  for (int i = 0; i < 4; ++i) {
    save.location(i, 10 * i, 10 * i, "Town " + std::to_string(i));
    quest(&save, i, i);
  }
  // Eastmarch's y of 15 is the middle of the towns' 0 to 30, so its side is plain east. Negative y
  // is north, which makes Old Fen north-west.
  save.location(100, 3000, 15, "Eastmarch").location(101, -2000, -2000, "Old Fen");
  save.location(102, 3000, 3000, "Unnamed By Quests");
  quest(&save, 4, 100);
  // A quest's destination can itself lie beyond the view.
  quest(&save, 5, 101);
  const Laid laid = lay_out(save);
  const MapLayout& map = laid.map;
  EXPECT_EQ(3u, map.summary.beyond_count);
  ASSERT_EQ(3u, map.summary.beyond.size());
  EXPECT_EQ("Eastmarch (E)", map.summary.beyond[0]) << "the places the quests name first";
  EXPECT_EQ("Old Fen (NW)", map.summary.beyond[1]);
  EXPECT_EQ("Unnamed By Quests (SE)", map.summary.beyond[2]);
  ASSERT_FALSE(map.legend.empty());
  EXPECT_EQ("Beyond this view: Eastmarch (E), Old Fen (NW), Unnamed By Quests (SE)",
            map.legend.back().words);
  EXPECT_EQ(LegendLine::kNone, map.legend.back().sample);
  // Old Fen pulls the full extent out to the west, the place at 3000, 3000 to the south.
  EXPECT_LT(map.full.x0, map.frame.x0) << "the full extent reaches the outliers";
  EXPECT_GT(map.full.y1, map.frame.y1);
}

TEST(MapLayout, WithoutTheLegendThePictureIsTheFirstView) {
  SaveBuilder save;
  save.location(0, 0, 0, "Aldermoor").location(1, 50, 50, "Gullhaven");
  quest(&save, 0, 0);
  const Laid laid_with = lay_out(save), laid_without = lay_out(save, false);
  const MapLayout& with = laid_with.map;
  const MapLayout& without = laid_without.map;
  EXPECT_EQ(without.frame.y0, without.top);
  // The height is a bottom edge counted from zero, not a distance from `top`.
  EXPECT_EQ(without.frame.y1, without.height);
  EXPECT_TRUE(without.legend.empty());
  EXPECT_EQ(0, with.top);
  EXPECT_GT(with.height, with.frame.y1) << "the legend below the map";
  // The two lists run in parallel: legend_at[i] is the position of legend[i].
  ASSERT_EQ(with.legend.size(), with.legend_at.size());
  for (const Point at : with.legend_at) EXPECT_GT(at.y, with.frame.y1);
  EXPECT_EQ(with.summary.drawn, without.summary.drawn);
  EXPECT_EQ(with.markers[0].centre, without.markers[0].centre) << "the same map either way";
}

}  // namespace
}  // namespace ridedov::map
