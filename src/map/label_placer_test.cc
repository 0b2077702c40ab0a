#include "map/label_placer.h"

#include <gtest/gtest.h>

#include <vector>

#include "map/style.h"

namespace ridedov::map {
namespace {

constexpr Tenths kWidth = 200, kAscent = 104, kDescent = 27, kHeight = kAscent + kDescent;
const Point kDot{1000, 1000};
const Box kAround = box_around(kDot, 35, 35);
const Box kView{0, 0, 5000, 5000};

Box candidate(std::size_t i) {
  return candidate_box(kLabelCandidates[i], kDot, kAround, kWidth, kHeight);
}

// A point of each candidate that no later candidate comes near (the candidates overlap).
const Point kOwnPoint[kLabelCandidateCount] = {{1255, 1000}, {745, 1000}, {1000, 815},
                                               {1000, 1185}, {1150, 900}, {1150, 1100},
                                               {850, 900},   {850, 1100}};

// An index that blocks the first `n` candidates alone.
BoxIndex blocking(std::size_t n) {
  BoxIndex index;
  for (std::size_t i = 0; i < n; ++i) index.add(box_around(kOwnPoint[i], 1, 1));
  return index;
}

TEST(LabelCandidates, BesideWhatTheyNameAndEachElsewhere) {
  for (std::size_t i = 0; i < kLabelCandidateCount; ++i) {
    SCOPED_TRACE(i);
    const Box b = candidate(i);
    EXPECT_EQ(kWidth, b.x1 - b.x0);
    EXPECT_EQ(kHeight, b.y1 - b.y0);
    EXPECT_FALSE(b.overlaps(kAround)) << "a label never covers its own dot";
    EXPECT_TRUE(b.overlaps(kAround.grown(31))) << "and stays beside it";
    for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(b == candidate(j)) << j;
  }
  EXPECT_EQ((Box{1065, 935, 1265, 1066}), candidate(0)) << "right, level with the dot";
  EXPECT_EQ((Box{900, 804, 1100, 935}), candidate(2)) << "above, centred on the dot";
}

TEST(LabelPlacer, TheFirstClearCandidateWins) {
  BoxIndex taken;
  const std::vector<Segment> lines;
  LabelPlacer placer(&taken, kView, &lines);
  const LabelPlacement first = placer.place(kDot, kAround, kWidth, kAscent, kDescent);
  EXPECT_EQ(0, first.candidate);
  EXPECT_EQ(Anchor::kStart, first.anchor);
  EXPECT_EQ((Point{1065, 1039}), first.at) << "the text's start on its baseline";
  EXPECT_TRUE(taken.hits(first.box.grown(-1))) << "filed for those that come after";

  // With the first ones blocked, the next one in the table's order.
  for (std::size_t blocked = 1; blocked < kLabelCandidateCount; ++blocked) {
    SCOPED_TRACE(blocked);
    ASSERT_TRUE(candidate(blocked).holds(kOwnPoint[blocked]));
    BoxIndex index = blocking(blocked);
    LabelPlacer p(&index, kView, &lines);
    EXPECT_EQ(static_cast<int>(blocked),
              p.place(kDot, kAround, kWidth, kAscent, kDescent).candidate);
  }
}

TEST(LabelPlacer, AnchorsFollowTheSide) {
  struct Case {
    std::size_t candidate;
    Anchor anchor;
    Tenths x;
  };
  const Case kCases[] = {
      {1, Anchor::kEnd, 935}, {2, Anchor::kMiddle, 1000}, {6, Anchor::kEnd, 965}};
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.candidate);
    BoxIndex index = blocking(k.candidate);
    const std::vector<Segment> lines;
    const LabelPlacement got =
        LabelPlacer(&index, kView, &lines).place(kDot, kAround, kWidth, kAscent, kDescent);
    EXPECT_EQ(k.anchor, got.anchor);
    EXPECT_EQ(k.x, got.at.x);
    EXPECT_EQ(candidate(k.candidate).y0 + kAscent, got.at.y);
  }
}

TEST(LabelPlacer, DroppedWhenEveryCandidateIsTakenOrOutsideTheView) {
  const std::vector<Segment> lines;
  BoxIndex full = blocking(kLabelCandidateCount);
  const LabelPlacement covered =
      LabelPlacer(&full, kView, &lines).place(kDot, kAround, kWidth, kAscent, kDescent);
  EXPECT_FALSE(covered.shown());
  EXPECT_EQ(candidate(0), covered.box) << "the first candidate's place, for a hidden label";

  // A dot in the view keeps its label inside it; here the view is no larger than the dot.
  BoxIndex taken;
  const LabelPlacement cramped =
      LabelPlacer(&taken, kAround, &lines).place(kDot, kAround, kWidth, kAscent, kDescent);
  EXPECT_FALSE(cramped.shown());
  EXPECT_FALSE(taken.hits(candidate(0))) << "a label left out takes no room";
  // A dot beyond the view may put its label anywhere.
  const LabelPlacement outside =
      LabelPlacer(&taken, {0, 0, 10, 10}, &lines).place(kDot, kAround, kWidth, kAscent, kDescent);
  EXPECT_EQ(0, outside.candidate);
}

TEST(LabelPlacer, ALabelIsNeverCutByTheViewsEdge) {
  const std::vector<Segment> lines;
  struct Case {
    const char* what;
    Box view;
  };
  // The dot just beyond each edge of the view, where its first choices would reach into it.
  const Case kCases[] = {
      {"view to the east", {kAround.x1 + 100, 0, 5000, 5000}},
      {"view to the west", {0, 0, kAround.x0 - 100, 5000}},
      {"view to the south", {0, kAround.y1 + 15, 5000, 5000}},
  };
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.what);
    BoxIndex taken;
    const LabelPlacement p =
        LabelPlacer(&taken, k.view, &lines).place(kDot, kAround, kWidth, kAscent, kDescent);
    ASSERT_TRUE(p.shown());
    EXPECT_FALSE(p.box.overlaps(k.view)) << "wholly outside, as its dot is";
  }
  // A dot inside, near the edge: the label stays whole inside.
  BoxIndex taken;
  const Box tight{0, 0, kAround.x1 + kLabelGap + kWidth - 1, 5000};
  const LabelPlacement p =
      LabelPlacer(&taken, tight, &lines).place(kDot, kAround, kWidth, kAscent, kDescent);
  ASSERT_TRUE(p.shown());
  EXPECT_NE(0, p.candidate) << "the right one would stick out by a tenth";
  EXPECT_TRUE(p.box.inside(tight));
}

TEST(LabelPlacer, EarlierLabelsChooseFirst) {
  // Two dots close together: their first places overlap, so the second label goes left.
  const Point left{1000, 1000}, right{1100, 1000};
  for (const bool left_first : {true, false}) {
    SCOPED_TRACE(left_first);
    BoxIndex taken;
    const std::vector<Segment> lines;
    LabelPlacer placer(&taken, kView, &lines);
    const Point a = left_first ? left : right, b = left_first ? right : left;
    const LabelPlacement first = placer.place(a, box_around(a, 35, 35), kWidth, kAscent, kDescent);
    const LabelPlacement second = placer.place(b, box_around(b, 35, 35), kWidth, kAscent, kDescent);
    EXPECT_EQ(0, first.candidate);
    EXPECT_EQ(1, second.candidate);
    EXPECT_FALSE(first.box.overlaps(second.box));
  }
}

TEST(LabelPlacer, KeepsOffLinesWhileTheyAreFew) {
  BoxIndex taken;
  const Box first = candidate(0);
  const Segment through{{first.x0 - 50, (first.y0 + first.y1) / 2},
                        {first.x1 + 50, (first.y0 + first.y1) / 2}};
  const std::vector<Segment> one(1, through);
  EXPECT_EQ(
      1,
      LabelPlacer(&taken, kView, &one).place(kDot, kAround, kWidth, kAscent, kDescent).candidate);
  // Past 500 lines they are no longer told apart: the label may lie over them.
  BoxIndex again;
  const std::vector<Segment> many(501, through);
  EXPECT_EQ(
      0,
      LabelPlacer(&again, kView, &many).place(kDot, kAround, kWidth, kAscent, kDescent).candidate);
  // When every candidate crosses a line, the first clear of boxes is taken all the same.
  BoxIndex third;
  const std::vector<Segment> fence = {{{1100, 0}, {1100, 5000}}, {{900, 0}, {900, 5000}}};
  EXPECT_EQ(
      0,
      LabelPlacer(&third, kView, &fence).place(kDot, kAround, kWidth, kAscent, kDescent).candidate);
  // No lines given at all: none to keep off.
  BoxIndex fourth;
  EXPECT_EQ(0, LabelPlacer(&fourth, kView, nullptr)
                   .place(kDot, kAround, kWidth, kAscent, kDescent)
                   .candidate);
}

}  // namespace
}  // namespace ridedov::map
