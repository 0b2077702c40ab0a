/*
 * Checks the legend in two separate steps: legend_lines, which words it from table rows and a map
 * summary, and set_out_legend, which gives each line its place. The wording tests build both
 * inputs by hand, so the rows and the summary's counts have to agree. The setting-out test makes
 * its own lines and works out the expected points from the style constants and text_width.
 */
#include "map/legend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "map/style.h"
#include "map/text_metrics.h"

namespace ridedov::map {
namespace {

// Markers number the rows from 1, and the first `off_map` rows are off the map: with (3, 1),
// marker 1 is off and markers 2 and 3 are on.
std::vector<QuestTableRow> rows_with_off_map(int count, int off_map) {
  std::vector<QuestTableRow> rows(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    rows[static_cast<std::size_t>(i)].marker = i + 1;
    rows[static_cast<std::size_t>(i)].on_map = i >= off_map;
  }
  return rows;
}

TEST(LegendLines, TheSamplesThenTheCounts) {
  const std::vector<QuestTableRow> rows = rows_with_off_map(1, 0);
  MapSummary summary;
  summary.drawn = 1;
  const std::vector<LegendLine> lines = legend_lines(rows, summary);
  // An ASSERT, as the checks below index up to lines[8]: seven samples, the words on leader lines,
  // then the count.
  ASSERT_EQ(9u, lines.size()) << "nothing left out, nothing beyond: no lines for them";
  const LegendLine::Sample kSamples[] = {
      LegendLine::kShape, LegendLine::kShape, LegendLine::kShape,
      LegendLine::kArrow, LegendLine::kRing,  LegendLine::kLandmark,
      LegendLine::kPlace, LegendLine::kNone,  LegendLine::kNone};
  for (std::size_t i = 0; i < 9; ++i) EXPECT_EQ(kSamples[i], lines[i].sample) << i;
  EXPECT_NE(std::string::npos, lines[7].words.find("line ties a name")) << lines[7].words;
  EXPECT_EQ(report::QuestKind::kReturn, lines[1].kind);
  EXPECT_EQ(report::QuestKind::kRaubritter, lines[2].kind);
  EXPECT_EQ("Raubritter: hunt the robber knight here", lines[2].words);
  EXPECT_EQ("1 quest: 1 drawn", lines[8].words);

  // A view whose map has no north arrow of its own says which way is north after the samples.
  const std::vector<LegendLine> paged = legend_lines(rows, summary, /*north_line=*/true);
  ASSERT_EQ(10u, paged.size());
  EXPECT_EQ(LegendLine::kNorth, paged[7].sample);
  EXPECT_EQ("north is up", paged[7].words);
  EXPECT_EQ("1 quest: 1 drawn", paged[9].words);
}

TEST(LegendLines, CountsWordedForOneAndForMany) {
  struct Case {
    int quests, off_map;
    std::size_t left_out, beyond_count;
    std::vector<std::string> beyond;
    std::vector<std::string> want;  // the lines after the samples
  };
  // The first case has nothing beyond the view and the last leaves no name out, so neither gets a
  // line for it. In the second, 13 markers are off the map but the list stops after 12, and 8
  // places beyond less the 2 named give "and 6 more".
  const Case kCases[] = {
      {3,
       1,
       1,
       0,
       {},
       {"3 quests: 2 drawn, 1 not on the map (1; see the table)",
        "1 name left out where it would cover something: the dot's title holds it"}},
      {14,
       13,
       2,
       8,
       {"Fen (N)", "Dale (SW)"},
       {"14 quests: 1 drawn, 13 not on the map (1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, ...; see "
        "the table)",
        "2 names left out where it would cover something: the dot's title holds it",
        "Beyond this view: Fen (N), Dale (SW) and 6 more"}},
      {0, 0, 0, 1, {"Fen (E)"}, {"0 quests: 0 drawn", "Beyond this view: Fen (E)"}},
  };
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.quests);
    MapSummary summary;
    summary.drawn = static_cast<std::size_t>(k.quests - k.off_map);
    summary.labels_left_out = k.left_out;
    summary.beyond = k.beyond;
    summary.beyond_count = k.beyond_count;
    const std::vector<LegendLine> lines =
        legend_lines(rows_with_off_map(k.quests, k.off_map), summary);
    // The 8 is the seven samples and the words on leader lines, there whatever the counts are.
    ASSERT_EQ(8 + k.want.size(), lines.size());
    for (std::size_t i = 0; i < k.want.size(); ++i) EXPECT_EQ(k.want[i], lines[8 + i].words);
  }
}

TEST(LegendLines, TheNamesBeyondTheViewAreMarkedInTheirLine) {
  MapSummary summary;
  summary.beyond = {"Fen (N)", "Dale (of the Two Rivers) (SW)"};
  summary.beyond_count = 2;
  const std::vector<LegendLine> lines = legend_lines({}, summary);
  const LegendLine& note = lines.back();
  ASSERT_EQ(2u, note.names.size());
  std::vector<std::string> names;
  for (const LegendLine::Span& n : note.names) {
    names.push_back(note.words.substr(n.begin, n.end - n.begin));
  }
  // Only the last bracket is the side: a name with brackets of its own stays whole, and " (SW)"
  // falls outside its span.
  EXPECT_EQ((std::vector<std::string>{"Fen", "Dale (of the Two Rivers)"}), names);
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) EXPECT_TRUE(lines[i].names.empty()) << i;
}

TEST(SetOutLegend, RowsAsWideAsTheMapAndNeverEmpty) {
  const std::vector<LegendLine> lines = {
      {LegendLine::kShape, report::QuestKind::kGet, "aaaa"},
      {LegendLine::kNone, report::QuestKind::kGet, "bbbb"},
      {LegendLine::kNone, report::QuestKind::kGet, std::string(400, 'W')},
      {LegendLine::kNone, report::QuestKind::kGet, "c"},
  };
  Tenths bottom = 0;
  std::vector<std::vector<TextSpan>> rows;
  const std::vector<Point> at = set_out_legend(lines, 1000, 3000, &bottom, &rows);
  ASSERT_EQ(4u, at.size());
  ASSERT_EQ(4u, rows.size());
  EXPECT_EQ((Point{kMargin, 1250}), at[0]);
  EXPECT_EQ(1250, at[1].y) << "beside the first: room enough";
  EXPECT_EQ(kMargin + kLegendSample + text_width("aaaa", kLegendFont) + 300, at[1].x)
      << "after the sample, the words and a space";
  for (const std::size_t i : {0u, 1u, 3u}) {
    EXPECT_EQ((std::vector<TextSpan>{{0, lines[i].words.size()}}), rows[i]) << i;
  }
  EXPECT_EQ((Point{kMargin, 1250 + kLegendLine}), at[2]) << "too wide: rows of its own";
  const std::vector<TextSpan>& wrapped = rows[2];
  ASSERT_GT(wrapped.size(), 1u);
  EXPECT_EQ(0u, wrapped.front().begin);
  EXPECT_EQ(400u, wrapped.back().end);
  for (const TextSpan& row : wrapped) {
    // This line has no sample, so its words start at the margin and kLegendSample is not added.
    EXPECT_LE(
        kMargin + text_width(lines[2].words.substr(row.begin, row.end - row.begin), kLegendFont),
        3000 - kMargin);
  }
  const auto wide_rows = static_cast<Tenths>(wrapped.size());
  // Row 0 holds the two short lines and rows 1 to wide_rows the wrapped one, so this line is on
  // row 1 + wide_rows.
  EXPECT_EQ((Point{kMargin, 1250 + (1 + wide_rows) * kLegendLine}), at[3])
      << "below the wide one's last row";
  EXPECT_EQ(1250 + (1 + wide_rows) * kLegendLine + 200, bottom);

  const std::vector<LegendLine> last = {lines[0], lines[2]};
  set_out_legend(last, 0, 3000, &bottom);
  // The wrapped line starts on row 1 and ends on row wide_rows; the lower edge is 200 below that
  // last row, not below the line's start.
  EXPECT_EQ(250 + wide_rows * kLegendLine + 200, bottom) << "under a wrapped last line";

  const std::vector<LegendLine> wide = {lines[2]};
  const std::vector<Point> alone = set_out_legend(wide, 0, 100, &bottom);
  EXPECT_EQ((Point{kMargin, 250}), alone[0]) << "the first row is never empty";
}

}  // namespace
}  // namespace ridedov::map
